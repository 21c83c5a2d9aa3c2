// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/targets.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/classic_number.h"
#include "app/headless_run.h"
#include "app/options.h"
#include "app/script.h"
#include "content/song_catalog.h"
#include "engine/log.h"
#include "engine/project.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "engine/settings.h"
#include "platform/codecs/reference_decoders.h"
#include "platform/headless/headless_platform.h"
#include "util/kel_color.h"

namespace fuzz {
namespace {

// The shipped assets, which the targets' resources read, and the test assets' folder, whose
// small scene the scripts play on.
std::string g_assets;
std::string g_test_assets;

void installAssets() {
  static platform::headless::HeadlessPlatform platform;
  engine::installResources(std::make_unique<engine::Resources>(g_assets, &platform));
}

// Built from pointer and length, so NUL bytes inside the input survive; options depends on this to
// split its arguments.
std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A fault the target found on its own (a broken promise rather than a crash).
void check(bool ok, const char* what) {
  // Aborting, unlike throwing, cannot be swallowed by a target's own catch block, and it works in
  // builds where assert is disabled.
  if (!ok) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
  }
}

void scene(const std::uint8_t* data, std::size_t size) {
  try {
    // Only SceneError counts as a refusal. An exception of another type leaves the target uncaught
    // and so shows up as a failure.
    std::unique_ptr<engine::Scene> s =
        engine::parseScene(text(data, size), "scenes/fuzz.json", "fuzz", false);
    check(s != nullptr, "a scene parsed to nothing without an error");
  } catch (const engine::SceneError&) {
    // refused with its one line: the expected way to fail
  }
}

void settings(const std::uint8_t* data, std::size_t size) {
  engine::SettingsStorage::Values values;
  std::vector<std::string> skipped;
  if (!engine::settingsFromJson(text(data, size), values, skipped)) return;
  // What was read is written and read back the same.
  engine::SettingsStorage::Values again;
  // Entries skipped in the first read are not in values, so text written from values must skip
  // nothing when read again.
  std::vector<std::string> none;
  check(engine::settingsFromJson(engine::settingsToJson(values), again, none),
        "written settings do not read");
  check(again == values && none.empty(), "settings change on a round trip");
}

void script(const std::uint8_t* data, std::size_t size) {
  std::vector<app::ScriptStep> steps;
  std::string error;
  if (app::parseScript(text(data, size), steps, error)) {
    // Equal times are allowed. Starting at 1 keeps steps[i - 1] in range and passes over scripts
    // with no step or one.
    for (std::size_t i = 1; i < steps.size(); ++i)
      check(steps[i - 1].time <= steps[i].time, "steps out of order");
  } else {
    check(!error.empty(), "a refused script without a message");
  }
}

// The arguments, separated by NUL bytes.
void options(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string all = text(data, size);
  std::size_t start = 0;
  while (start <= all.size() && args.size() < 64) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  app::Options o;
  std::string error;
  if (!app::parseOptions(args, o, error)) {
    check(!error.empty(), "refused arguments without a message");
    return;
  }
  check(o.size.x >= 1.0f && o.size.y >= 1.0f && o.size.x <= app::kMaxScreenSide &&
            o.size.y <= app::kMaxScreenSide,
        "a screen size past the limits");
  check(o.duration >= 0.0 && o.duration <= app::kMaxDurationSeconds, "a duration past the limits");
}

// The first byte chooses the parser; the rest is its text.
void strings(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::string t = text(data + 1, size - 1);
  // The remainder is 0 to 6, with 6 going to default; a first byte of 9, for instance, gives 2 and
  // tries the colour parser. Adding a case means raising the divisor, which also changes the
  // parser that saved inputs reach.
  switch (data[0] % 7) {
    case 0: {
      double d = 0.0;
      if (app::parseClassicNumber(t, d)) check(std::isfinite(d), "a number that is not finite");
      break;
    }
    case 1: {
      long long ticks = 0;
      if (app::parseIsoDateTime(t, ticks)) check(ticks >= 0, "a date before year 1");
      break;
    }
    case 2:
      // invalid_argument is the accepted way to refuse a colour; other exceptions escape.
      try {
        (void)KelColor::hexConvert(t);
      } catch (const std::invalid_argument&) {
      }
      break;
    case 3:
      (void)engine::Resources::isSafePath(t);
      break;
    case 4: {
      const std::string line = engine::readableLogLine(t);
      // The result may run up to 64 bytes over kMaxLogLine before this counts as a failure.
      check(line.size() <= engine::kMaxLogLine + 64, "a log line past its limit");
      break;
    }
    case 5: {
      SongCatalog catalog;
      std::string error;
      if (!SongCatalog::parse(t, catalog, error))
        check(!error.empty(), "a refused catalog without a message");
      break;
    }
    default: {
      engine::SettingsStorage::Values values;
      std::vector<std::string> skipped;
      (void)engine::settingsFromJson(t, values, skipped);
      break;
    }
  }
}

void image(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = text(data, size);
  int width = 0;
  int height = 0;
  const bool sized = platform::codecs::readPngSize(bytes, width, height);
  // The header check every build makes (the browser's decoders learn the size from it alone).
  int header_width = 0;
  int header_height = 0;
  const bool headed = engine::readPngHeader(bytes, header_width, header_height);
  // One reader may refuse what the other accepts at this point. Sizes are compared only when both
  // gave one; a picture that decodes is held to more below.
  if (sized && headed)
    check(header_width == width && header_height == height,
          "the header check and libpng disagree on the size");
  engine::Pixels pixels;
  if (platform::codecs::decodePng(bytes, pixels)) {
    check(sized && pixels.width == width && pixels.height == height,
          "decoded size differs from libpng's header");
    check(headed && pixels.width == header_width && pixels.height == header_height,
          "a picture decodes that the header check does not read, or to another size");
    check(engine::pictureSizeAllowed(pixels.width, pixels.height), "a picture past the size limits decodes");
    // Four bytes per pixel, so a 2 x 3 picture must hold 24. The casts come before the
    // multiplication so that it is not done in int.
    check(pixels.rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
          "pixel bytes do not match the size");
    // A picture told opaque is drawn without blending: no pixel of it may be transparent.
    if (engine::pngIsOpaque(bytes)) {
      // Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4.
      for (std::size_t i = 3; i < pixels.rgba.size(); i += 4)
        check(pixels.rgba[i] == 255, "a picture told opaque has a transparent pixel");
    }
  }
}

void sound(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const std::string>(text(data, size));
  // The header check every build makes: the browser's decoders and libvorbisfile here both
  // play what it allows, as long as it says.
  engine::OggVorbisHeader header;
  // Kept for later: a header that reads here while readOggInfo refuses the sound is not a failure,
  // but the reverse is.
  const bool headed = engine::readOggVorbisHeader(*bytes, header);
  (void)engine::oggEndsCleanly(*bytes);
  int channels = 0;
  int rate = 0;
  double seconds = 0.0;
  if (!platform::codecs::readOggInfo(*bytes, channels, rate, seconds)) return;
  // The length comes back in seconds and is turned into frames again: 1.5 s at 44100 Hz is 66150.
  // Rounding matters because the product can land just below the whole number.
  check(headed && header.channels == channels && header.sample_rate == rate &&
            header.frames == std::llround(seconds * rate),
        "a sound opens that the header check does not read, or with another format or length");
  check(engine::soundFormatAllowed(channels, rate, seconds), "a sound past the format limits opens");
  std::unique_ptr<engine::SoundStream> s = platform::codecs::openOgg(bytes, "fuzz");
  check(s != nullptr, "a sound whose header was read does not open");
  check(s->channels() == channels && s->sampleRate() == rate,
        "the stream's format differs from the header's");
  // read counts frames, not samples, so the buffer needs one sample per channel for each: 8192 for
  // stereo. The channel count has passed soundFormatAllowed by now.
  std::vector<std::int16_t> piece(4096 * static_cast<std::size_t>(channels));
  long long frames = 0;
  for (int n = 0; (n = s->read(piece.data(), 4096)) > 0;) {
    check(n <= 4096, "read more frames than asked");
    frames += n;
  }
  // Fewer frames than the header states are accepted; only an excess fails.
  check(frames <= header.frames, "more audio than the header says");
}

void project(const std::uint8_t* data, std::size_t size) {
  engine::ProjectSettings settings;
  std::string why;
  if (!engine::parseProjectSettings(text(data, size), "project.json", settings, why)) {
    // The game's own line names the file or the setting first; the JSON library's messages
    // begin "[json.exception" (a value quoted later in the line may hold any text).
    check(why.starts_with("project.json") || why.starts_with("portrait_picture"),
          "a refused project file without the game's own message");
    return;
  }
  check(settings.fixed_ticks_per_second >= engine::kMinFixedTicksPerSecond &&
            settings.fixed_ticks_per_second <= engine::kMaxFixedTicksPerSecond,
        "a tick rate past its range");
}

// A script played for a second of game time on the small test scene (a button and a sound),
// through the headless runner as --script plays it: object lookups by name and path, taps,
// drags and keys at any coordinates, thousands of steps in one frame.
void play(const std::uint8_t* data, std::size_t size) {
  static const std::string file = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir == '/' ? dir : "/tmp") + "/singalong-fuzz-play-" +
           std::to_string(::getpid()) + ".txt";
  }();
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  app::Options options;
  options.headless = true;
  options.assets = g_test_assets;
  options.duration = 1.0;
  options.script_file = file;
  options.clock_ticks = 0;
  const int status = app::runHeadless(options);
  installAssets();  // the run had its own loader: the other targets read the shipped assets again
  // 2: the script is refused as a whole, 4: a step names an object not in the scene.
  check(status == 0 || status == 2 || status == 4, "a script ends the run other than by its own refusal");
}

}  // namespace

const std::vector<Target>& targets() {
  static const std::vector<Target> all = {{"scene", scene},     {"settings", settings}, {"script", script},
                                          {"options", options}, {"strings", strings},   {"image", image},
                                          {"sound", sound},     {"project", project},   {"play", play}};
  return all;
}

// Matches the exact name, case included, and returns null when there is none.
const Target* findTarget(const char* name) {
  for (const Target& t : targets()) {
    if (std::strcmp(t.name, name) == 0) return &t;
  }
  return nullptr;
}

void setUp(const char* assets_root, const char* test_assets_root) {
  engine::setLogToStderr(false);
  g_assets = assets_root;
  g_test_assets = test_assets_root;
  installAssets();
}

}  // namespace fuzz
