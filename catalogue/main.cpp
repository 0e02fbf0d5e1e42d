#include <cstdlib>

#include "catalogue/exit.h"
#include "catalogue/run.h"

int main() {
  catalogue::start();
  catalogue::run();
  catalogue::exit_after_cleanup(EXIT_SUCCESS);
}
