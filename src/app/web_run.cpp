#include "app/web_run.h"

#include "app/boot.h"
#include "app/present.h"
#include "engine/log.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/web/web_platform.h"

namespace app {

void runWeb() {
  auto owned = std::make_unique<platform::web::WebPlatform>();
  platform::web::WebPlatform& page = *owned;
  if (!page.open()) return;
  Options options;
  options.assets = "/assets";
  // These live for the whole page: the browser's loop never returns to us.
  auto* engine = new std::unique_ptr<engine::Engine>();
  auto* renderer = new platform::gles2::GlRenderer();
  if (boot(options, std::move(owned), *engine,
           [&page](engine::Engine& e) { page.connectInput(e.input()); }) != 0) {
    engine::log("web: the game could not start");
    return;
  }
  auto* presenter = new Presenter(*renderer, {});
  page.runMainLoop(
      [engine, presenter](double dt) {
        (*engine)->frame(dt);
        presenter->present(**engine);
      },
      [engine] { return (*engine)->targetFrameRate(); });
}

}  // namespace app
