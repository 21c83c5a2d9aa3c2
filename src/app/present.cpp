// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/present.h"

#include "engine/log.h"

namespace app {

// Builds and draws one frame, then saves each due screenshot from it and clears its file name, the
// mark that keeps it from being tried again, even after a failure.
bool Presenter::present(engine::Engine& engine, bool only_for_screenshots, double now) {
  if (now < 0.0) now = engine.time().time;
  bool due = false;
  // The 1e-9 lets a frame whose time falls a hair short of the asked one still count.
  for (const auto& [at, file] : screenshots_) due = due || (!file.empty() && now + 1e-9 >= at);
  if (only_for_screenshots && !due) return true;
  engine::buildDrawList(engine, list_);
  renderer_.draw(list_);
  bool ok = true;
  for (auto& [at, file] : screenshots_) {
    if (file.empty() || now + 1e-9 < at) continue;
    if (std::string problem; !saveScreenshot(renderer_, encode_, file, problem)) {
      engine::log("a screenshot could not be written (" + problem + "): " + file);
      ok = false;
    }
    file.clear();
  }
  return ok;
}

}  // namespace app
