#pragma once

namespace bench {

// The Qt benchmarks create the application the first time one of them runs, so
// that the core's benchmarks, registered before them, run as in a program without
// Qt. main() ends the application before it returns.
void endApplication();

// Creates the application (offscreen, the program's fonts) unless it exists.
void startApplication();

} // namespace bench
