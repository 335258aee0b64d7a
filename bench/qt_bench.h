#pragma once

namespace bench {

// Creates the application (offscreen, the program's fonts) the first time a window
// benchmark runs; the window benchmark program's main() ends it.
void startApplication();

} // namespace bench
