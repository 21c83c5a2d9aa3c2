/*
 * Runs the game without a window from command-line options, on simulated time, with scripted
 * input, autoplay, a trace and saved pictures. parseRunnerArgs fills the options and parseScript
 * turns script text into steps sorted by time. runHeadless installs the platform hooks and
 * settings, builds an engine, loads the first scene and then loops: due steps and autoplay drivers
 * press through one RunnerInput, the engine runs a frame, and due screenshots are drawn in
 * software. The argument and script parsers report failure as false with a message, while
 * runHeadless prints its errors and returns a status.
 */
#include "engine/backend/headless/runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/autoplay.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/headless/software_renderer.h"
#include "engine/backend/headless/trace_writer.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "engine/ui.h"

namespace engine::headless {

std::string runnerUsage() {
  return "usage: singalong --headless [--assets DIR] [--settings FILE] [--language en|es|de]\n"
         "                 [--clock ISO-8601] [--duration SECONDS] [--script FILE] [--autoplay]\n"
         "                 [--trace FILE] [--size WxH] [--scene NAME] [--screenshot SECONDS:FILE]…";
}

namespace {

// Accepts a finite number that fills the text to its end: "2.5" passes, while "2.5s", "2.5 " and
// "" fail.
bool parseNumber(const std::string& text, double& out) {
  std::istringstream in(text);
  // The classic locale keeps the decimal point a dot, whatever locale the process has set.
  in.imbue(std::locale::classic());
  in >> out;
  return !in.fail() && in.eof() && std::isfinite(out);
}

// Splits at the first 'x', so "1280x720" gives "1280" and "720". A missing side fails in
// parseNumber, and `out` is written only on success.
bool parseSize(const std::string& text, Vec2& out) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  double w = 0.0;
  double h = 0.0;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  // Sizes must be whole numbers from 1 to 16384: runHeadless casts them to int for the renderer,
  // so "1280.5x720" is refused here rather than cut down.
  if (w < 1.0 || h < 1.0 || w > 16384.0 || h > 16384.0 || w != std::floor(w) || h != std::floor(h))
    return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

}  // namespace

bool parseIsoDateTime(const std::string& text, long long& ticks) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0.0;
  char sep = 0;
  int used = 0;
  // %n is not counted in the result, so six conversions mean a full match. `used` is set only in
  // that case, which is why this return comes before the text is cut.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &used) < 6)
    return false;
  if (sep != 'T' && sep != ' ') return false;
  std::string rest = text.substr(static_cast<std::size_t>(used));
  if (!rest.empty()) {
    if (rest[0] != ':' || !parseNumber(rest.substr(1), s)) return false;
  }
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s < 0.0 ||
      s >= 60.0) {
    return false;
  }
  ticks = ticksFromCivil(y, mo, d, h, mi, s);
  return true;
}

// Works through the arguments from left to right. A repeated option replaces the earlier value,
// except --screenshot, which adds another picture. On failure `out` keeps what was set before the
// bad argument.
bool parseRunnerArgs(const std::vector<std::string>& args, RunnerOptions& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves `i` past it, so the loop does not
    // read the value as an option. The message names `a`, the option still being handled.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") continue;
    if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--assets") {
      if (!value(out.assets)) return false;
    } else if (a == "--settings") {
      if (!value(out.settings_file)) return false;
    } else if (a == "--script") {
      if (!value(out.script_file)) return false;
    } else if (a == "--trace") {
      if (!value(out.trace_file)) return false;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      // The split is at the first colon, so the file name may contain more of them: "2.5:a:b.png"
      // saves to "a:b.png" at 2.5 seconds. An empty file name is refused because runHeadless uses
      // one to mark a picture already taken.
      const std::size_t colon = v.find(':');
      double at = 0.0;
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), at) || at < 0.0 ||
          colon + 1 == v.size()) {
        error = "--screenshot takes SECONDS:FILE, like 2.5:menu.png, not \"" + v + "\"";
        return false;
      }
      out.screenshots.emplace_back(at, v.substr(colon + 1));
    } else if (a == "--language") {
      if (!value(v)) return false;
      if (v != "en" && v != "es" && v != "de") {
        error = "--language takes en, es or de, not \"" + v + "\"";
        return false;
      }
      out.language = v;
    } else if (a == "--clock") {
      if (!value(v)) return false;
      long long ticks = 0;
      if (!parseIsoDateTime(v, ticks)) {
        error = "--clock takes a local date and time like 2026-12-22T18:30:00, not \"" + v + "\"";
        return false;
      }
      out.clock_ticks = ticks;
    } else if (a == "--duration") {
      if (!value(v)) return false;
      if (!parseNumber(v, out.duration) || out.duration < 0.0) {
        error = "--duration takes a number of seconds, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, out.size)) {
        error = "--size takes WIDTHxHEIGHT in pixels, like 1280x720, not \"" + v + "\"";
        return false;
      }
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  return true;
}

// Reads one step per line. "2.5 tap Menu/Play # open" loses its comment and becomes three words:
// time, action, object. Blank and comment-only lines are skipped but still counted, so messages
// match the file's line numbers.
bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    words.imbue(std::locale::classic());
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    };
    ScriptStep step;
    step.line = number;
    if (!parseNumber(w[0], step.time) || step.time < 0.0) return fail("expected a time in seconds first");
    if (w.size() < 2) return fail("expected an action after the time");
    const std::string& action = w[1];
    // The time and the action are the first two words, so n arguments make n + 2 words. Names are
    // split at spaces, so an object name with a space counts as two arguments and is refused.
    auto expect = [&](std::size_t n) { return w.size() == n + 2; };
    double x = 0.0;
    double y = 0.0;
    if (action == "tap" || action == "down-at" || action == "move-to") {
      if (!expect(1)) return fail(action + " takes one object");
      step.action = action == "tap"       ? ScriptStep::Action::Tap
                    : action == "down-at" ? ScriptStep::Action::DownAt
                                          : ScriptStep::Action::MoveTo;
      step.object = w[2];
    } else if (action == "down" || action == "move") {
      if (!expect(2) || !parseNumber(w[2], x) || !parseNumber(w[3], y))
        return fail(action + " takes x and y pixels");
      step.action = action == "down" ? ScriptStep::Action::Down : ScriptStep::Action::Move;
      step.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (action == "up" || action == "quit") {
      if (!expect(0)) return fail(action + " takes no arguments");
      step.action = action == "up" ? ScriptStep::Action::Up : ScriptStep::Action::Quit;
    } else {
      return fail("unknown action \"" + action + "\"");
    }
    out.push_back(step);
  }
  // runHeadless walks the steps with one index and stops at the first that is not yet due, so they
  // must be in time order. The stable sort keeps steps with equal times in file order, such as a
  // down followed by an up.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptStep& a, const ScriptStep& b) { return a.time < b.time; });
  return true;
}

namespace {

// Presses through the engine's input queue, as a finger would: a tap presses in one frame and
// releases in the next.
class RunnerInput : public AutoplayInput {
 public:
  explicit RunnerInput(Engine& engine) : engine_(engine) {}

  void tap(const Object& object) override {
    // The position is looked up at the time of the tap, so the press lands where the object is
    // then.
    const Vec2 p = Ui::screenPosition(engine_, object);
    engine_.input().pointerDown(p);
    last_ = p;
    // With frame_count at 7 this stores 8. The press is seen by the coming frame, and beforeFrame
    // queues the release once the count has reached 8. A value of -1 means no release is waiting.
    release_after_ = engine_.time().frame_count + 1;
  }
  // Called before the input of each frame is gathered.
  void beforeFrame() {
    if (release_after_ >= 0 && engine_.time().frame_count >= release_after_) {
      engine_.input().pointerUp(last_);
      release_after_ = -1;
    }
  }
  void press(Vec2 p) override {
    engine_.input().pointerDown(p);
    last_ = p;
  }
  void moveTo(Vec2 p) override {
    engine_.input().pointerMove(p);
    last_ = p;
  }
  void release() override { engine_.input().pointerUp(last_); }

  // For presses and moves that runHeadless sends to the engine itself. A script's "up" has no
  // coordinates, so it releases at the point kept here.
  void remember(Vec2 p) { last_ = p; }
  Vec2 last() const { return last_; }

 private:
  Engine& engine_;
  std::int64_t release_after_ = -1;
  Vec2 last_;
};

// A name with a slash is looked up as a path; a bare name must be unique in the scene. Returns
// null without a scene or a match.
Object* findScriptObject(Engine& engine, const std::string& name) {
  if (!engine.hasScene()) return nullptr;
  if (name.find('/') != std::string::npos) return engine.scene().find(name);
  return engine.scene().findUnique(name);
}

}  // namespace

// Returns 0 after a normal end, 2 when the script cannot be read or parsed or the trace cannot be
// written, 3 when the project or first scene cannot be loaded, and 4 when a step's object is not
// found. The script is parsed before any hook or setting is installed.
int runHeadless(const RunnerOptions& options) {
  std::vector<ScriptStep> script;
  if (!options.script_file.empty()) {
    std::ifstream in(options.script_file);
    if (!in) {
      std::cerr << "singalong: cannot read the script " << options.script_file << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseScript(text.str(), script, error)) {
      std::cerr << "singalong: " << options.script_file << ": " << error << "\n";
      return 2;
    }
  }

  // The simulated clock: the local date and time start at --clock and advance with the frames.
  Engine* running = nullptr;
  const long long start_ticks = options.clock_ticks ? *options.clock_ticks : localDateTimeTicks();
  PlatformHooks hooks;
  // `running` is captured by reference because the engine is built later. Until then the clock
  // stands at start_ticks. Ticks are 100 ns, so 2.5 seconds of engine time add 25,000,000.
  hooks.local_date_time_ticks = [start_ticks, &running]() -> std::int64_t {
    const double t = running ? running->time().time : 0.0;
    return start_ticks + static_cast<std::int64_t>(std::llround(t * 1e7));
  };
  if (!options.language.empty()) {
    const std::string lang = options.language;
    hooks.device_language = [lang] { return lang; };
  }
  hooks.call_stack_text = posixCallStack;
  setPlatformHooks(hooks);

  installSettings(std::make_unique<Settings>(
      options.settings_file.empty() ? nullptr
                                    : std::make_unique<FileSettingsStorage>(options.settings_file)));

  EngineConfig config;
  config.assets_root = options.assets;
  ProjectSettings project;
  // Without a usable project, --scene still allows a run. The tick rate then comes from whatever
  // `project` holds after the failed read.
  const bool have_project = readProjectSettings(Resources(options.assets), project);
  if (!have_project && options.scene.empty()) {
    std::cerr << "singalong: no usable project.json under " << options.assets << "\n";
    return 3;
  }
  config.fixed_ticks_per_second = project.fixed_ticks_per_second;

  std::unique_ptr<TraceWriter> trace;
  if (!options.trace_file.empty()) {
    trace = std::make_unique<TraceWriter>(options.trace_file);
    if (!trace->ok()) {
      std::cerr << "singalong: cannot write the trace " << options.trace_file << "\n";
      return 2;
    }
  }

  int status = 0;
  {
    Engine engine(std::make_unique<HeadlessBackend>(options.size), config);
    running = &engine;
    // Attached before the first scene loads, so the trace can observe the loading too.
    if (trace) trace->attach(engine);
    const std::string first = options.scene.empty() ? project.first_scene : options.scene;
    // The loader has already said why, in one line.
    if (!engine.loadSceneNow(first)) status = 3;
    RunnerInput input(engine);
    std::size_t next = 0;
    // A copy, because `options` is const and the loop clears file names as pictures are taken.
    auto pending_shots = options.screenshots;
    SoftwareRenderer renderer(static_cast<int>(options.size.x), static_cast<int>(options.size.y));
    DrawList draw_list;
    // The 1e-9 absorbs rounding: at 9.9999999999 of 10 seconds the run ends instead of adding a
    // frame. A duration of 0 runs no frame at all.
    while (status == 0 && !engine.quitRequested() && engine.time().time + 1e-9 < options.duration) {
      // Comes before the script steps, so the release of an earlier tap is queued ahead of any new
      // press.
      input.beforeFrame();
      const double now = engine.time().time;
      // Steps due by the start of this frame go into this frame's input.
      while (next < script.size() && script[next].time <= now + 1e-9) {
        const ScriptStep& step = script[next++];
        Vec2 at = step.point;
        if (!step.object.empty()) {
          Object* o = findScriptObject(engine, step.object);
          if (o == nullptr) {
            std::cerr << "singalong: script line " << step.line << ": no object \"" << step.object
                      << "\" in the scene \"" << engine.scene().name() << "\" (or the name is not unique)\n";
            // The break leaves only the step loop. The status check after that loop then ends the
            // run before another frame.
            status = 4;
            break;
          }
          at = Ui::screenPosition(engine, *o);
        }
        switch (step.action) {
          case ScriptStep::Action::Tap:
            // The result needs no null check: parseScript gives each tap an object name, and the
            // lookup above has just found it.
            input.tap(*findScriptObject(engine, step.object));
            break;
          case ScriptStep::Action::Down:
          case ScriptStep::Action::DownAt:
            engine.input().pointerDown(at);
            input.remember(at);
            break;
          case ScriptStep::Action::Move:
          case ScriptStep::Action::MoveTo:
            engine.input().pointerMove(at);
            input.remember(at);
            break;
          case ScriptStep::Action::Up:
            engine.input().pointerUp(input.last());
            break;
          case ScriptStep::Action::Quit:
            // Later steps that are already due are still handled. The check after the loop then
            // stops the run without another frame.
            engine.quit();
            break;
        }
      }
      if (status != 0 || engine.quitRequested()) break;
      if (options.autoplay) {
        // Drivers run after the script's steps and use the same RunnerInput, so their input
        // reaches the same frame.
        for (const AutoplayDriver& drive : autoplayDrivers()) drive(engine, input);
      }
      engine.frame();
      for (auto& [at, file] : pending_shots) {
        // The time is read after the frame, so a picture asked for at 0 shows the first completed
        // frame. Each picture is taken at the first frame that reaches its time.
        if (file.empty() || engine.time().time + 1e-9 < at) continue;
        buildDrawList(engine, draw_list);
        renderer.draw(draw_list);
        if (!renderer.savePng(file)) log("screenshot: cannot write " + file);
        // Cleared even when saving failed, so a bad path is logged once and not on every later
        // frame.
        file.clear();
      }
    }
    if (trace) {
      // The trace is finished and detached while the engine still exists, since the engine is
      // destroyed at the end of this block.
      trace->end();
      trace->detach();
    }
    // The clock hook falls back to the start time from here on, instead of reading an engine that
    // is being destroyed.
    running = nullptr;
  }
  // The clock hook refers to the local `running`, so it must not stay installed after this
  // function returns.
  setPlatformHooks({});
  return status;
}

}  // namespace engine::headless
