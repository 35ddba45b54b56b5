#pragma once
#include "app/options.h"

namespace app {

// Runs the game as the options say; returns the process exit status (0 done, 2 bad command line
// or input, 1 anything else).
int RunGame(const Options& options);

}  // namespace app
