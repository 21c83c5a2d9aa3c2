#pragma once

namespace engine::web {

// Runs the game in the page's <canvas id="canvas">: WebGL drawing, touch and mouse input,
// WebAudio sound through OpenAL, settings in localStorage. Does not return.
void runWeb();

}  // namespace engine::web
