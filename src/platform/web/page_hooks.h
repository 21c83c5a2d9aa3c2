// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace platform::web {

// What the page's address asks for: ?trace=1 (every trace event also on the console) and
// ?scene=NAME (start in that scene, as the headless runner's --scene), or empty.
bool pageWantsTrace();
std::string pageScene();

// window.singalong.rect(name): the page-pixel rectangle {x, y, width, height} of a scene object
// by path or unique name, or null. `rect` answers in drawing-buffer pixels (x and y of the
// top-left corner, width, height) and says whether there is such an object.
void installPageHooks(std::function<bool(const std::string& name, float out[4])> rect);

}  // namespace platform::web
