/*
 * Runs the program from set-up to clean-up, unless answer_option has dealt with the command line.
 */
#include <cstdlib>

#include "catalogue/exit.h"
#include "catalogue/options.h"
#include "catalogue/run.h"

int main(int argc, char** argv) {
  if (catalogue::answer_option(argc, argv)) return EXIT_SUCCESS;
  catalogue::start();
  catalogue::run();
  catalogue::exit_after_cleanup(EXIT_SUCCESS);
}
