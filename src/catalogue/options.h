// The two options every careful command answers, --help and --version: the
// answer goes to standard output and the program ends, having touched
// nothing else. A run itself takes no arguments; any other is ignored.
#pragma once

namespace catalogue {

/// Answers --help or --version when one is given; false when neither is,
/// and the run goes on.
bool answer_option(int argc, char** argv);

}  // namespace catalogue
