// The run driver: the dialogue, the report file and the stages in order.
#pragma once

namespace catalogue {

/// Sets up the console streams; comes before anything is read or written.
void start();

/// Steps of one run up to the return; the caller then exits through the
// clean-up.
void run();

}  // namespace catalogue
