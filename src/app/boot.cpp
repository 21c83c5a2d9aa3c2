// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boot.h"

#include <iostream>

#include "app/error_line.h"
#include "content/song_catalog.h"
#include "engine/project.h"
#include "engine/resources.h"
#include "engine/services.h"
#include "engine/settings.h"

namespace app {

int boot(const Options& options, std::unique_ptr<engine::Platform> platform,
         std::unique_ptr<engine::Engine>& out,
         const std::function<void(engine::Engine&)>& before_first_scene) {
  // The run's services, built here and owned by its engine from the start on: the loader and the
  // stored settings; the game's own (the song catalog as the run reads it, the random generator,
  // the analytics client, the autoplay drivers) are made in the same set when first asked for.
  // Nothing set up for an earlier run is carried into this one.
  auto services = std::make_unique<engine::Services>();
  const engine::Resources& assets =
      services->put(std::make_unique<engine::Resources>(options.assets, platform.get()));
  engine::ProjectSettings project;
  if (!engine::readProjectSettings(assets, project) && options.scene.empty()) {
    printError("singalong: no usable project.json under " + options.assets);
    return 3;
  }
  SongCatalog catalog;
  std::string error;
  if (!loadSongCatalog(assets, catalog, error)) {
    printError("singalong: no usable song catalog: " + error);
    return 3;
  }
  if (!options.language.empty() && catalog.byCode(options.language) == nullptr) {
    printError("singalong: --language takes " + catalog.codesText() + ", not \"" + options.language + "\"");
    std::cerr << usage() << "\n";
    return 2;
  }

  services->put(std::make_unique<engine::Settings>(platform->openSettings(engine::kSettingsStore)));
  engine::EngineConfig config;
  config.assets_root = options.assets;
  config.fixed_ticks_per_second = project.fixed_ticks_per_second;
  config.portrait_picture = project.portrait_picture;
  out = std::make_unique<engine::Engine>(std::move(platform), config, std::move(services));
  if (before_first_scene) before_first_scene(*out);
  // The loader has already said why, in one line.
  if (!out->loadSceneNow(options.scene.empty() ? project.first_scene : options.scene)) return 3;
  return 0;
}

}  // namespace app
