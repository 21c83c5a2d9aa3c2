// The singalong program: the game in a window, or with --headless the same game with no window
// and no sound device, on a simulated clock.
#include <iostream>
#include <string>
#include <vector>

#include "app/asset_location.h"
#include "engine/backend/glfw_gles/desktop_runner.h"
#include "engine/backend/headless/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool headless = false;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << engine::headless::runnerUsage() << "\n";
      return 0;
    }
    if (a == "--headless") headless = true;
  }
  engine::headless::RunnerOptions options;
  options.assets = app::defaultAssetsDir();  // --assets overrides it
  if (!headless) options.duration = 0.0;     // a window stays until it is closed
  std::string error;
  if (!engine::headless::parseRunnerArgs(args, options, error)) {
    std::cerr << "singalong: " << error << "\n" << engine::headless::runnerUsage() << "\n";
    return 2;
  }
  return headless ? engine::headless::runHeadless(options) : engine::desktop::runDesktop(options);
}
