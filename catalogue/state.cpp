/*
 * Defines the state the stages share; growing the table can move it, so take a.data() after
 * make_room.
 */
#include "catalogue/state.h"

namespace catalogue {

std::vector<musei> a(kInitialTableSize);
float max;
float min;
textio::FileInput fin;
textio::FileOutput fout;
const char* first_failure;

void make_room(std::int16_t n) {
  if (n > 0 && std::size_t(n) > a.size()) a.resize(std::size_t(n));
}

}  // namespace catalogue
