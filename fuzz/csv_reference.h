// csv_reference.h -- a deliberately simple, slow reference CSV reader, used by
// the fuzzer to cross-check the project's own reader. Written from the rules
// below alone; shares no code with the project.
//
// Interface:
//   namespace csv_reference {
//   struct Record { std::size_t line; std::vector<std::string> cells; };
//   struct Reading {
//     std::vector<Record> records;
//     std::size_t unclosed_line = 0;  // 0: every quoted cell closed
//   };
//   Reading read(std::string_view text);
//   }
//
// On an unclosed quoted cell, `unclosed_line` is the line where that cell's
// opening quote stands, and `records` holds the records before the one that
// holds it (callers compare only the line then).
//
// Rules:
//  - Records end at a line end: LF, CR immediately followed by LF (one line
//    end), or a CR not followed by LF. The end of the text
//    ends the last record; a line end at the very end of the text does not
//    start another (empty) record. "" has no records; "\n" has one record
//    with one empty cell. A record always has at least one cell.
//  - Cells are separated by ','.
//  - Lines are numbered from 1; every line end (also inside quoted cells,
//    where it is kept as written) advances the line number. A record's
//    `line` is the line of its first character.
//  - '"' makes a cell quoted only as the cell's very first character. In a
//    quoted cell, everything up to the closing '"' is taken literally,
//    except that "" stands for one '"'. After the closing quote, every byte up
//    to the next ',' or line end is appended as written (quotes included).
//  - Elsewhere '"' is an ordinary character.
//  - A quoted cell left open at the end of the text is a fault.
//  - Bytes are bytes: no trimming, no character set; 0x00-0xFF all ordinary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv_reference {

struct Record {
  std::size_t line;
  std::vector<std::string> cells;
};

struct Reading {
  std::vector<Record> records;
  std::size_t unclosed_line = 0;  // 0: every quoted cell closed
};

inline Reading read(std::string_view text) {
  Reading out;
  const std::size_t n = text.size();
  std::size_t i = 0;
  std::size_t line = 1;

  // One iteration per record. A record starts only if there is text left.
  while (i < n) {
    Record rec;
    rec.line = line;
    bool record_done = false;

    // One iteration per cell.
    while (!record_done) {
      std::string cell;

      // Quoted part, only if '"' is the cell's very first character.
      if (i < n && text[i] == '"') {
        const std::size_t open_line = line;
        ++i;  // skip the opening quote
        bool closed = false;
        while (i < n) {
          char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              cell.push_back('"');
              i += 2;
            } else {
              ++i;  // skip the closing quote
              closed = true;
              break;
            }
          } else {
            bool crlf = c == '\r' && i + 1 < n && text[i + 1] == '\n';
            if (c == '\n' || (c == '\r' && !crlf)) ++line;
            cell.push_back(c);
            ++i;
          }
        }
        if (!closed) {
          out.unclosed_line = open_line;
          return out;  // records before this one only
        }
      }

      // Unquoted part (the whole cell, or the tail after a closing quote).
      bool cell_done = false;
      while (!cell_done) {
        if (i >= n) {
          // End of text ends the cell and the record.
          cell_done = true;
          record_done = true;
        } else if (text[i] == ',') {
          ++i;
          cell_done = true;  // another cell follows, even if empty
        } else if (text[i] == '\n') {
          ++i;
          ++line;
          cell_done = true;
          record_done = true;
        } else if (text[i] == '\r') {
          i += i + 1 < n && text[i + 1] == '\n' ? 2 : 1;
          ++line;
          cell_done = true;
          record_done = true;
        } else {
          cell.push_back(text[i]);  // includes '"', NUL, any byte
          ++i;
        }
      }
      rec.cells.push_back(std::move(cell));
    }
    out.records.push_back(std::move(rec));
  }
  return out;
}

}  // namespace csv_reference
