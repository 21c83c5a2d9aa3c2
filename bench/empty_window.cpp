// The floor for the desktop start-up figures: a GLFW window with an OpenGL ES 2.0 context, made
// as the game makes its window, that only clears and swaps. With SINGALONG_STARTUP_REPORT set it
// prints "first-frame <seconds since the epoch>" after its first swap, as the game does.
// It closes after 15 seconds. Used by bench/startup.sh.
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main() {
  if (glfwInit() == GLFW_FALSE) return 1;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  GLFWwindow* window = glfwCreateWindow(1280, 720, "empty", nullptr, nullptr);
  if (window == nullptr) return 1;
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  const bool report = std::getenv("SINGALONG_STARTUP_REPORT") != nullptr;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; !glfwWindowShouldClose(window); ++frame) {
    glfwPollEvents();
    glClearColor(0.35f, 0.7f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    if (frame == 0 && report) {
      const double now =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(stderr, "first-frame %.6f\n", now);
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(15)) break;
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
