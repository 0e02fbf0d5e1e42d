// The module-level state that every stage of a run shares: the catalogue
// table, the price bounds and the two file streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {

struct musei {
  char name[20];
  char tipe[20];
  char adrs[30];
  float price;
  char time[80];
};

// The old table held exactly 10 records; it grows for longer catalogues.
inline constexpr std::size_t kInitialTableSize = 10;

extern std::vector<musei> a;
extern float max;
extern float min;
extern textio::FileInput fin;
extern textio::FileOutput fout;
// The message of the first fault that did not end the run, or null.
extern const char* first_failure;

// Grows the table with zeroed records so that it holds n of them.
void make_room(std::int16_t n);

}  // namespace catalogue
