// One museum of the catalogue, as the reader stores it and the report and
// the search write it (the old program's `musei`).
#pragma once

namespace catalogue {

/// Text fields are NUL-terminated code page 866, trimmed of blanks.
struct Museum {
  char name[20];
  char kind[20];     // the exposition (old `tipe`)
  char address[30];  // old `adrs`
  float price;
  char hours[80];  // old `time`
};

/// The lowest and the highest ticket price (the old `min` and `max`).
struct PriceBounds {
  float lowest = 0;
  float highest = 0;
};

}  // namespace catalogue
