#include "catalogue/search.h"

#include "catalogue/exit.h"
#include "catalogue/name_index.h"
#include "textio/output_stream.h"

namespace catalogue {

using namespace textio;

namespace {

constexpr char kQueryFile[] = "poisk.dat";
constexpr std::int16_t kQueryCapacity = 20;  // at most 19 characters a query

void answer(const NameIndex& index, const char* d) {
  if (d[0] == '\0') {
    write_text(fout, "\n No data for search");
  } else if (std::string_view row = find_row(index, d); !row.empty()) {
    write_char(fout, '\n');  // the row as vivod writes it, put out in one piece
    write_bytes(fout, row.data(), row.size());
  } else {  // the query stands between the two texts with no blank of its own
    write_text(fout, "\n name");
    write_text(fout, d);
    write_text(fout, "not found");
  }
}

}  // namespace

void poisk(const musei* p, std::int16_t n) {
  open_input(fin, kQueryFile);
  if (is_failure(fin.state)) failure_exit("Fail");
  write_text(fout, "\n\n Search name\n");
  NameIndex index = index_names(p, n);
  char d[kQueryCapacity];
  // Only the end of the data stops the answers, so the read that meets it
  // is answered too: a last line with a break gives one more "No data".
  // Once the report is bad no answer can reach it, and an endless query
  // file must not keep the run going.
  while (!is_eof(fin.state) && !is_failure(fout.state)) {
    read_line(fin, d, kQueryCapacity);
    answer(index, d);
  }
  if (fin.read_error) note_failure("Fail");
  close_input(fin);
}

}  // namespace catalogue
