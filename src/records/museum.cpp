#include "records/museum.h"

namespace catalogue {

void set_price(Museum& record, float price) {
  record.price = price;
  textio::render_real(price, record.price_text);
}

}  // namespace catalogue
