#include "records/museum.h"

namespace catalogue {

void set_price(Museum& record, float price) {
  record.price = price;
  textio::render_real(price, record.price_text);
}

std::string price_shown(const Museum& record) {
  const textio::RealText& price = record.price_text;
  return std::string(price.negative ? "-" : "") + std::string(price.body, price.length);
}

}  // namespace catalogue
