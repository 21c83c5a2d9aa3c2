// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/object_template.h"
#include "engine/scene.h"
#include "engine/scene_error.h"

namespace engine {

class Resources;

// Reads assets/scenes/<name>.json into a new scene, not yet awoken (Scene::awakeAll). Returns null and writes
// one log line naming the file, the object path and the field when the file cannot be used.
std::unique_ptr<Scene> loadSceneFile(Resources& resources, const std::string& name);

// Reads assets/templates/<name>.json; null and one log line when it cannot be used.
std::shared_ptr<const ObjectTemplate> loadTemplateFile(Resources& resources, const std::string& name);

// Parses scene text; `file` names it in messages. Throws SceneError.
std::unique_ptr<Scene> parseScene(const std::string& text, const std::string& file,
                                  const std::string& scene_name, bool awake = true);

}  // namespace engine
