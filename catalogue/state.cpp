#include "catalogue/state.h"

namespace museums {

std::vector<musei> a(kTableStart);
float max;
float min;
textio::InputStream fin;
textio::OutputStream fout;

void make_room(std::int16_t n) {
  if (n > 0 && std::size_t(n) > a.size()) a.resize(std::size_t(n));
}

}  // namespace museums
