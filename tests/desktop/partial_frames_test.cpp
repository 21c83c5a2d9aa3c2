// SPDX-License-Identifier: GPL-3.0-or-later
// The window draws each frame only where it changed since the last one, on the back buffer it
// keeps, and puts only those parts on the screen. That must show, frame after frame, the pixels
// of the same frame drawn whole: the real game (menu, a song with its entries, the letter board,
// connect-the-dots) drawn in one GL three ways: in parts into the window, in parts into a
// framebuffer of its own (kept, as the window's back buffer is), and whole into another; and the
// window as the X server shows it, read back from the server.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/resources.h"
#include "platform/codecs/picture_thread.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/gles2/pixels_uploader.h"
#include "platform/glfw/glfw_platform.h"
#include "support/real_game.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A renderer with its own decoding and textures, drawing into a framebuffer of its own, which
// keeps what was drawn into it: in parts (as a window that keeps its back buffer) or whole.
struct OwnFramebuffer {
  OwnFramebuffer(const engine::Decoders& decoders, bool parts)
      : pictures(decoders), uploader(pictures), renderer(uploader) {
    if (parts) renderer.setBackBufferAge([] { return 1; });
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~OwnFramebuffer() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
  }
  void draw(const engine::DrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    renderer.draw(list);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  engine::Pixels read() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    engine::Pixels out;
    renderer.readFrame(out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
  }
  platform::codecs::PictureThread pictures;
  platform::gles2::PixelsUploader uploader;
  platform::gles2::GlRenderer renderer;
  unsigned texture = 0, framebuffer = 0;
  bool complete = false;
};

// Pixels that differ between the two frames by more than `step` in a colour (-1: the frames
// differ in size).
long differing(const engine::Pixels& a, const engine::Pixels& b, int step) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return -1;
  long n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    for (std::size_t k = 0; k < 3; ++k) {
      if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > step) {
        ++n;
        break;
      }
    }
  }
  return n;
}

// The window's pixels as the X server holds them (what is on the screen), top row first.
engine::Pixels onScreen() {
  engine::Pixels out;
  Display* display = glfwGetX11Display();
  GLFWwindow* window = glfwGetCurrentContext();
  if (display == nullptr || window == nullptr) return out;
  XSync(display, False);
  int width = 0, height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  XImage* image = XGetImage(display, glfwGetX11Window(window), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask != 0 ? mask : 1));
  };
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, i += 4) {
      const unsigned long pixel = XGetPixel(image, x, y);
      out.rgba[i] = channel(pixel, image->red_mask);
      out.rgba[i + 1] = channel(pixel, image->green_mask);
      out.rgba[i + 2] = channel(pixel, image->blue_mask);
      out.rgba[i + 3] = 255;
    }
  }
  XDestroyImage(image);
  return out;
}

// The window's context through GLX (the changed parts copied onto the window) or through EGL
// (the back buffer kept through the swap).
class PartialFramesTest : public ::testing::TestWithParam<bool> {};

TEST_P(PartialFramesTest, ShowTheSamePixelsAsWholeFramesThroughTheRealGame) {
  if (std::getenv("DISPLAY") == nullptr) {
    // On a virtual display of its own, this test alone.
    if (run("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the GL and X libraries keep some memory to the end
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_EQ(run("xvfb-run -a -s '-screen 0 1280x720x24' '" + self +
                  "' --gtest_filter=" + info->test_suite_name() + "." + info->name()),
              0);
    return;
  }
  platform::glfw::GlfwPlatform window;
  ASSERT_TRUE(window.open(1280, 720, "partial frames", GetParam()));
  ASSERT_EQ(glfwGetWindowAttrib(glfwGetCurrentContext(), GLFW_CONTEXT_CREATION_API),
            GetParam() ? GLFW_EGL_CONTEXT_API : GLFW_NATIVE_CONTEXT_API);
  ASSERT_EQ(window.backBufferAge(), 1) << "this display keeps the back buffer: frames are drawn in parts";
  real_game::Session game(SINGALONG_ASSETS_DIR);
  ASSERT_TRUE(game.ok());
  platform::codecs::PictureThread pictures(window.decoders());
  platform::gles2::PixelsUploader uploader(pictures);
  platform::gles2::GlRenderer in_window(uploader);
  in_window.setBackBufferAge([&window] { return window.backBufferAge(); });
  OwnFramebuffer parts(window.decoders(), true);
  OwnFramebuffer whole(window.decoders(), false);
  ASSERT_TRUE(parts.complete && whole.complete);

  engine::Engine& engine = game.engine();
  int compared = 0;
  // Every frame is drawn in parts, into the window (then put on the screen as it changed) and
  // into the framebuffer; every twelfth is also drawn whole and compared. The two framebuffers
  // have one pixel format: their pixels must be the same. The window's format rounds blends its
  // own way, a few steps apart after several layers (more on a rare edge pixel); what is left
  // from an earlier frame differs by far more, over far more pixels.
  auto play = [&](double seconds, const std::string& where) {
    for (const double end = engine.time().time + seconds; engine.time().time < end;) {
      game.step();
      in_window.draw(game.drawList());
      parts.draw(game.drawList());
      window.present(in_window.lastChange(), in_window.changedParts());
      if (engine.time().frame_count % 12 == 0) {
        engine::Pixels shown;
        ASSERT_TRUE(in_window.readFrame(shown));
        whole.draw(game.drawList());
        const engine::Pixels expected = whole.read();
        const std::string at =
            " at " + std::to_string(engine.time().time) + " s (scene " + engine.scene().name() + ")";
        ASSERT_EQ(differing(parts.read(), expected, 0), 0) << where << at;
        ASSERT_LT(differing(shown, expected, 8), 50) << where << ", in the window's back buffer," << at;
        ASSERT_LT(differing(onScreen(), expected, 8), 50) << where << ", on the screen," << at;
        ++compared;
      }
    }
  };
  // The splash, the menu, the autoplay's song (its first entries burst in at 14 s or so).
  play(17.0, "the main screen");
  if (HasFatalFailure()) return;
  engine.loadScene("sceneBoard");
  play(4.0, "the letter board");
  if (HasFatalFailure()) return;
  engine.loadScene("sceneTraceo");
  play(6.0, "connect-the-dots");
  if (HasFatalFailure()) return;
  EXPECT_GT(compared, 120);

  // Covered and uncovered, the window has lost what it showed (here: painted black by another
  // client, which the server then says is to be drawn again): the next frame puts all of it back,
  // even when nothing in the game changed.
  Display* display = glfwGetX11Display();
  const Window native = glfwGetX11Window(glfwGetCurrentContext());
  GC black = XCreateGC(display, native, 0, nullptr);
  XSetForeground(display, black, BlackPixel(display, DefaultScreen(display)));
  XFillRectangle(display, native, black, 0, 0, 1280, 720);
  XFreeGC(display, black);
  XClearArea(display, native, 0, 0, 0, 0, True);
  XSync(display, False);
  window.pollEvents();
  in_window.draw(game.drawList());
  EXPECT_EQ(in_window.lastChange(), platform::gles2::GlRenderer::Change::Nothing);
  window.present(in_window.lastChange(), in_window.changedParts());
  whole.draw(game.drawList());
  EXPECT_LT(differing(onScreen(), whole.read(), 8), 50) << "the window uncovered";
}

std::string contextName(const ::testing::TestParamInfo<bool>& context) {
  return context.param ? "Egl" : "Glx";
}
INSTANTIATE_TEST_SUITE_P(Contexts, PartialFramesTest, ::testing::Values(false, true), contextName);

}  // namespace
