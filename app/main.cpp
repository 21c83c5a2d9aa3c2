// SPDX-License-Identifier: GPL-3.0-or-later
// The singalong program: the game in a window, or with --headless the same game with no window
// and no sound device, on a simulated clock.
#include <iostream>
#include <string>
#include <vector>

#include "app/asset_location.h"
#include "app/desktop_run.h"
#include "app/error_line.h"
#include "app/headless_run.h"
#include "app/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  options.assets = app::defaultAssetsDir();  // --assets overrides it
  std::string error;
  if (!app::parseOptions(args, options, error)) {
    app::printError("singalong: " + error);
    std::cerr << app::usage() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::helpText();
    return 0;
  }
  if (options.version) {
    std::cout << app::versionText();
    return 0;
  }
  return options.headless ? app::runHeadless(options) : app::runDesktop(options);
}
