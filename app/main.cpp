// The singalong program. With --headless it runs the game with no window and no sound device;
// the desktop window comes with its own backend.
#include <iostream>
#include <string>
#include <vector>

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
  if (!headless) {
    std::cerr << "singalong: the desktop window is not built yet; running headless instead\n";
  }
  engine::headless::RunnerOptions options;
  std::string error;
  if (!engine::headless::parseRunnerArgs(args, options, error)) {
    std::cerr << "singalong: " << error << "\n" << engine::headless::runnerUsage() << "\n";
    return 2;
  }
  return engine::headless::runHeadless(options);
}
