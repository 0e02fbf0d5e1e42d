#include <cstdlib>

#include "catalogue/exit.h"
#include "catalogue/run.h"

int main() {
  museums::start();
  museums::run();
  museums::exit_after_cleanup(EXIT_SUCCESS);
}
