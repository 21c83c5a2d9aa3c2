// SPDX-License-Identifier: GPL-3.0-or-later
// The floors for the desktop start-up and draw-cost figures: a GLFW window with an OpenGL ES 2.0
// context, made as the game makes its window, that only clears and swaps at 60 frames a second
// (paced as the game paces itself); with --draw it also draws, each frame, one 600 x 600
// picture through a minimal textured shader (what any program that shows a picture pays the GL
// driver: its first shader compile, its first draw, one texture), and with --full-screen one
// picture of the window's size over the whole window (what showing one screenful costs a frame).
// With SINGALONG_STARTUP_REPORT set it prints "first-frame <seconds since the epoch>" after its
// first swap, as the game does. It closes after 15 seconds, or --seconds N. Used by
// bench/startup.sh and bench/draw_cost.sh.
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const char* kVertexShader = R"(
attribute vec2 a_pos;
uniform float u_scale;
varying vec2 v_uv;
void main() {
  v_uv = a_pos * 0.5 + 0.5;
  gl_Position = vec4(a_pos * u_scale, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_tex, v_uv); }
)";

GLuint compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

// The picture: a program and a texture, ready to draw.
struct Picture {
  GLuint program = 0;
  GLuint texture = 0;
  GLuint buffer = 0;
};

Picture preparePicture(int width, int height, float scale) {
  Picture p;
  p.program = glCreateProgram();
  glAttachShader(p.program, compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(p.program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
  glBindAttribLocation(p.program, 0, "a_pos");
  glLinkProgram(p.program);
  glUseProgram(p.program);
  glUniform1f(glGetUniformLocation(p.program, "u_scale"), scale);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenBuffers(1, &p.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  return p;
}

void drawPicture(const Picture& p) {
  glUseProgram(p.program);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace

int main(int argc, char** argv) {
  bool draw = false;
  bool full_screen = false;
  int seconds = 15;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--draw") == 0) draw = true;
    if (std::strcmp(argv[i], "--full-screen") == 0) draw = full_screen = true;
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoi(argv[++i]);
  }
  if (glfwInit() == GLFW_FALSE) return 1;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);  // no depth or stencil buffer, as the game asks
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  GLFWwindow* window = glfwCreateWindow(1280, 720, "empty", nullptr, nullptr);
  if (window == nullptr) return 1;
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  const Picture picture = !draw         ? Picture{}
                          : full_screen ? preparePicture(1280, 720, 1.0f)
                                        : preparePicture(600, 600, 0.5f);
  const bool report = std::getenv("SINGALONG_STARTUP_REPORT") != nullptr;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; !glfwWindowShouldClose(window); ++frame) {
    const auto frame_start = std::chrono::steady_clock::now();
    glfwPollEvents();
    glClearColor(0.35f, 0.7f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (draw) drawPicture(picture);
    glfwSwapBuffers(window);
    if (frame == 0 && report) {
      const double now =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(stderr, "first-frame %.6f\n", now);
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) break;
    // 60 frames a second when the display does not pace the swaps (a virtual display does not).
    std::this_thread::sleep_until(frame_start + std::chrono::microseconds(16667));
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
