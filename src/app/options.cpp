// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <getopt.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>
#include <system_error>

#include "app/classic_number.h"
#include "engine/platform.h"

namespace app {

// One table describes the command line, and the parser, the refusal messages and the help text all
// read its rows. parseOptions turns the rows into getopt_long's structures, maps each result back
// to its row, and passes an option with a value on to takeValue, which checks and stores it by
// name. Once the arguments are read, outputsApart makes sure that no two outputs share a file. A
// new option therefore needs a row here and also a branch by name: in parseOptions for a switch,
// in takeValue for a value.
const std::vector<OptionRow>& optionTable() {
  // Built on the first call and constant afterwards, so the row pointers held by refusal and
  // parseOptions stay valid.
  static const std::vector<OptionRow> table = {
      {"headless", 0, nullptr,
       "play without a window or sound, on a simulated clock, as fast as the machine allows"},
      {"assets", 0, "DIR",
       "read the game's pictures, sounds and scenes from DIR (default: the installed copy)"},
      {"settings", 0, "FILE",
       "keep the chosen language and speed in FILE (default: the user's settings file; with --headless, "
       "none)"},
      {"language", 0, "CODE", "start in the language of the song catalog with this code, such as en"},
      {"size", 0, "WxH", "size of the window or of the simulated screen in pixels (default 1280x720)"},
      {"scene", 0, "NAME", "start with this scene instead of the first one"},
      {"duration", 0, "SECONDS",
       "stop after this much time, at most 604800 (a week); default 10 with --headless, else until the "
       "window is closed"},
      {"script", 0, "FILE", "play the inputs listed in FILE, one a line: SECONDS ACTION [ARGUMENTS]"},
      {"microphone", 0, "FILE",
       "hear FILE (a WAV, 16-bit mono at 16 kHz) as the microphone, on the game's clock, when listening is "
       "on"},
      {"autoplay", 0, nullptr, "play by itself through the normal input path"},
      {"trace", 0, "FILE", "write what happens to FILE as JSON lines"},
      {"screenshot", 0, "SECONDS:FILE",
       "save what the screen shows at that time as a PNG picture (repeatable)"},
      {"clock", 0, "DATE", "fix the local date and time the game reads at start, like 2026-12-22T18:30:00"},
      {"help", 'h', nullptr, "print this help and exit"},
      {"version", 0, nullptr, "print the version and exit"},
  };
  return table;
}

// The last three statuses follow the shell's convention of 128 plus the signal's number: SIGINT is
// 2, which gives 130.
const std::vector<std::pair<int, const char*>>& exitStatusTable() {
  static const std::vector<std::pair<int, const char*>> table = {
      {0, "the window was closed, or the run reached its duration or a quit"},
      {2, "bad arguments or an unreadable script"},
      {3, "a scene or another file the game needs failed to load"},
      {4, "a script names an object that is not there"},
      {5, "no window could be opened, or the window was lost (without --headless)"},
      {6, "the trace or a screenshot could not be written (a full disk)"},
      {129, "SIGHUP stopped the run; it ended as a quit does, its trace complete"},
      {130, "SIGINT (Ctrl-C) stopped the run, ending it the same way"},
      {143, "SIGTERM stopped the run, ending it the same way"},
  };
  return table;
}

std::string usage() { return "usage: singalong [--headless] [OPTION]...  (singalong --help lists them)"; }

namespace {

// `text` broken into lines of at most `width` columns, each after `indent` spaces but the first.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width) {
  std::string out;
  // The caller has already filled the first line up to `indent`, so counting starts there and only
  // later lines get the spaces.
  std::size_t column = indent;
  std::istringstream words(text);
  std::string word;
  bool first = true;
  while (words >> word) {
    // The 1 is the space before the word. With a width of 79 and the column at 70, a word of 8
    // still fits and one of 9 moves down. A word is never split, so one wider than the line
    // overruns it.
    if (!first && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  return out;
}

}  // namespace

std::string helpText() {
  std::string out =
      "Usage: singalong [--headless] [OPTION]...\n"
      "A sing-along game for small children: the alphabet and counting songs, then\n"
      "connect-the-dots. In a window with sound, or with --headless on a simulated clock\n"
      "for tests; --duration, --script, --autoplay, --trace and --screenshot work in both.\n\n"
      "Options take their value as --option VALUE or --option=VALUE:\n";
  constexpr std::size_t kColumn = 30;
  for (const OptionRow& o : optionTable()) {
    // Both beginnings are eight columns wide, so the long names line up with or without a short
    // one.
    std::string left = o.short_name != 0 ? std::string("  -") + o.short_name + ", --" : "      --";
    left += o.name;
    if (o.value != nullptr) left += std::string("=") + o.value;
    // At least two spaces must separate an option from its help. "--screenshot=SECONDS:FILE"
    // reaches column 31 with its margin, so its help starts on the next line; "--microphone=FILE"
    // reaches 23 and is padded with seven spaces.
    if (left.size() + 2 > kColumn) {
      left += '\n';
      left.append(kColumn, ' ');
    } else {
      left.append(kColumn - left.size(), ' ');
    }
    out += left + wrapped(o.help, kColumn, 79) + "\n";
  }
  out += "\nExit status:\n";
  for (const auto& [status, meaning] : exitStatusTable()) {
    // Right-aligned in three places, so the meanings of 5 and of 143 line up.
    const std::string code = std::to_string(status);
    // Status 5 gets four spaces and 143 gets two, so both end at column 5. Two more spaces put the
    // meaning at column 7, which is why wrapped gets an indent of 7.
    out += std::string(code.size() < 3 ? 5 - code.size() : 2, ' ') + code + "  " + wrapped(meaning, 7, 79) +
           "\n";
  }
  out += "\nThe manual page (man 6 singalong) says more.\n";
  return out;
}

std::string versionText() {
  return "singalong " + engine::appVersionText() +
         "\n"
         "Copyright (C) 2026 The Singalong developers\n"
         "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
namespace {

// Splits at the first lower-case x and leaves `out` alone unless both sides pass.
bool parseSize(const std::string& text, engine::Vec2& out) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  double w = 0.0;
  double h = 0.0;
  if (!parseClassicNumber(text.substr(0, x), w) || !parseClassicNumber(text.substr(x + 1), h)) return false;
  // Sides must be whole numbers: 1280.5 differs from its floor and is refused. Whole numbers up to
  // the limit fit a float exactly.
  if (w < 1.0 || h < 1.0 || w > kMaxScreenSide || h > kMaxScreenSide || w != std::floor(w) ||
      h != std::floor(h))
    return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

}  // namespace

namespace {

// `count` digits at `at`, as a number; false for anything else (a sign, a space, too few).
bool digits(const std::string& text, std::size_t at, std::size_t count, int& out) {
  // Checked before any character is read, so callers may ask for digits past the end of a short
  // text. They ask for at most four, far from overflowing an int.
  if (at + count > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// `month` must be 1 to 12, as it indexes the array. Century years are leap only when 400 divides
// them: 2000 has a 29 February, 1900 has not.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool parseIsoDateTime(const std::string& text, long long& ticks) {
  // YYYY-MM-DDTHH:MM, then optionally :SS with an optional fraction; every field zero-padded.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, whole = 0;
  // The length test comes first because the separators are indexed directly; 16 characters is the
  // form without seconds. A space may stand in for the T.
  if (text.size() < 16 || !digits(text, 0, 4, y) || text[4] != '-' || !digits(text, 5, 2, mo) ||
      text[7] != '-' || !digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != ' ') ||
      !digits(text, 11, 2, h) || text[13] != ':' || !digits(text, 14, 2, mi)) {
    return false;
  }
  double s = 0.0;
  if (text.size() > 16) {
    if (text[16] != ':' || !digits(text, 17, 2, whole)) return false;
    s = whole;
    if (text.size() > 19) {
      // A point needs at least one digit after it, and anything else here, such as a time zone's
      // Z, is refused.
      if (text[19] != '.' || text.size() == 20) return false;
      double scale = 0.1;
      // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and then 5 * 0.01.
      for (std::size_t i = 20; i < text.size(); ++i, scale /= 10.0) {
        if (text[i] < '0' || text[i] > '9') return false;
        s += (text[i] - '0') * scale;
      }
    }
  }
  // The month's range is tested before daysInMonth uses it. 2026-02-29 fails because that month
  // has 28 days, and a leap second written as :60 fails too. `ticks` is written only after this
  // test.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s >= 60.0) {
    return false;
  }
  ticks = engine::ticksFromCivil(y, mo, d, h, mi, s);
  return true;
}

namespace {

// Why getopt_long refused the argument `arg`, in the program's own words (the C library's own
// messages differ between libraries and are switched off).
std::string refusal(const std::string& arg) {
  if (arg.rfind("--", 0) != 0) return "unknown option \"" + arg + "\"";
  // The name is what stands between the dashes and the first "=", so "--trace=a.json" gives
  // "trace".
  const std::string name =
      arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
  std::vector<const OptionRow*> matches;
  // Follows getopt_long's matching: a full name wins at once and discards the prefixes gathered so
  // far, otherwise every name that begins with the text counts. "--sc" matches scene, script and
  // screenshot and is reported as ambiguous.
  for (const OptionRow& o : optionTable()) {
    if (name == o.name) {
      matches = {&o};
      break;
    }
    if (std::string(o.name).rfind(name, 0) == 0) matches.push_back(&o);
  }
  // An empty name, as in "--=x", is a prefix of every option, so it has to be caught before the
  // ambiguity message.
  if (matches.empty() || name.empty()) return "unknown option \"" + arg + "\"";
  if (matches.size() > 1) {
    std::string names;
    for (const OptionRow* o : matches) names += std::string(names.empty() ? "" : ", ") + "--" + o->name;
    return "\"" + arg + "\" could be any of " + names;
  }
  // With a single match the name was good and the trouble is its value: a switch was given one, or
  // another option lacks its own.
  if (matches[0]->value == nullptr) return std::string("--") + matches[0]->name + " takes no value";
  return std::string("--") + matches[0]->name + " needs a value (" + matches[0]->value + ")";
}

// Whether two names given for outputs are the one file: the same path once made absolute, or
// (for files that exist already) the same file through another name or a link.
bool sameFile(const std::string& a, const std::string& b) {
  // weakly_canonical also takes paths that do not exist yet, as outputs often do not, so "a.png"
  // and "./a.png" compare equal before either is written.
  std::error_code error;
  const std::filesystem::path pa =
      std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
  if (error) return a == b;
  const std::filesystem::path pb =
      std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
  if (error) return a == b;
  if (pa == pb) return true;
  // Catches hard links, whose paths differ though the file is one. An error, as when the files do
  // not exist, counts as different.
  return std::filesystem::equivalent(pa, pb, error) && !error;
}

// Every file the run writes, with the option naming it: two of them on one file would
// overwrite each other.
bool outputsApart(const Options& out, std::string& error) {
  std::vector<std::pair<std::string, std::string>> outputs;
  if (!out.trace_file.empty()) outputs.emplace_back("--trace", out.trace_file);
  if (!out.settings_file.empty()) outputs.emplace_back("--settings", out.settings_file);
  for (const auto& shot : out.screenshots) outputs.emplace_back("--screenshot", shot.second);
  // Compares each pair once and stops at the first clash. Two screenshots on one file read "two
  // --screenshot options"; a trace and a screenshot read "--trace and --screenshot".
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (!sameFile(outputs[i].second, outputs[j].second)) continue;
      const std::string& a = outputs[i].first;
      const std::string& b = outputs[j].first;
      error = (a == b ? "two " + a + " options" : a + " and " + b) + " would both write to \"" +
              outputs[j].second + "\"; each output needs a file of its own";
      return false;
    }
  }
  return true;
}

// One option's value, checked and stored.
bool takeValue(const std::string& name, const std::string& v, Options& out, std::string& error) {
  if (name == "assets") {
    out.assets = v;
  } else if (name == "settings") {
    out.settings_file = v;
  } else if (name == "microphone") {
    out.microphone_file = v;
  } else if (name == "script") {
    out.script_file = v;
  } else if (name == "trace") {
    out.trace_file = v;
  } else if (name == "scene") {
    out.scene = v;
  } else if (name == "language") {
    // Checked against the song catalog once the assets are known.
    out.language = v;
  } else if (name == "screenshot") {
    // Only the first colon separates, so "2.5:a:b.png" saves to "a:b.png". An empty file name is
    // refused here, since Presenter uses one to mark a screenshot as done.
    const std::size_t colon = v.find(':');
    double at = 0.0;
    if (colon == std::string::npos || !parseClassicNumber(v.substr(0, colon), at) || at < 0.0 ||
        colon + 1 == v.size()) {
      error = "--screenshot takes SECONDS:FILE, like 2.5:menu.png, not \"" + v + "\"";
      return false;
    }
    out.screenshots.emplace_back(at, v.substr(colon + 1));
  } else if (name == "clock") {
    long long ticks = 0;
    if (!parseIsoDateTime(v, ticks)) {
      error = "--clock takes a real local date and time like 2026-12-22T18:30:00, not \"" + v + "\"";
      return false;
    }
    out.clock_ticks = ticks;
  } else if (name == "duration") {
    // The number is read straight into `out`, so after a refusal `out` may hold a value outside
    // the range and must not be used.
    if (!parseClassicNumber(v, out.duration) || out.duration < 0.0 || out.duration > kMaxDurationSeconds) {
      error = "--duration takes a number of seconds from 0 to 604800 (a week), not \"" + v + "\"";
      return false;
    }
  } else if (name == "size") {
    if (!parseSize(v, out.size)) {
      error = "--size takes WIDTHxHEIGHT in pixels from 1x1 to " + std::to_string(kMaxScreenSide) + "x" +
              std::to_string(kMaxScreenSide) + ", like 1280x720, not \"" + v + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  const std::vector<OptionRow>& table = optionTable();
  std::vector<option> longs;
  std::string shorts = "+:";  // stop at the first argument that is not an option; report missing values
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Codes start at 256, above any short name's character, and carry the row's index: --trace,
    // row 10, comes back as 266, while -h comes back as 'h'.
    longs.push_back({table[i].name, table[i].value != nullptr ? required_argument : no_argument, nullptr,
                     static_cast<int>(256 + i)});
    if (table[i].short_name != 0) shorts += table[i].short_name;
  }
  // getopt_long finds the end of the list by this row of zeros.
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long wants writable strings, so it works on copies. `argv` points into `words`, which
  // must not change during the scan. With the program's name in front, argv[i] is args[i - 1].
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  static char program[] = "singalong";
  argv.push_back(program);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  bool duration_given = false;
  opterr = 0;
  optind = 0;  // a fresh scan: the C library keeps its place between calls
  while (true) {
    // Noted before the call, which moves optind on, so that a message can quote the argument being
    // read. The 0 that asks for a fresh scan stands for index 1.
    const int at = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
    if (c == -1) break;
    // Covers unknown, ambiguous and incomplete options alike; refusal works out again which it
    // was.
    if (c == '?' || c == ':') {
      error = refusal(at < argc ? args[static_cast<std::size_t>(at - 1)] : args.back());
      return false;
    }
    const OptionRow* row = nullptr;
    if (c >= 256) {
      row = &table[static_cast<std::size_t>(c - 256)];
    } else {
      for (const OptionRow& o : table)
        if (o.short_name == c) row = &o;
    }
    if (row == nullptr) {
      error = "unknown option \"" + args[static_cast<std::size_t>(at - 1)] + "\"";
      return false;
    }
    const std::string name = row->name;
    if (name == "headless") {
      out.headless = true;
    } else if (name == "autoplay") {
      out.autoplay = true;
    } else if (name == "help") {
      out.help = true;
    } else if (name == "version") {
      out.version = true;
    } else {
      // Remembered separately because a duration of 10 could be the default or a request.
      duration_given = duration_given || name == "duration";
      // optarg is set only for rows with a value. A switch must be handled in a branch above, as
      // its null optarg cannot become a string.
      if (!takeValue(name, optarg, out, error)) return false;
    }
  }
  // The scan stops at the first word that is no option: for "--headless foo", optind is 2 and
  // args[1] is "foo".
  if (optind < argc) {
    error = "unexpected argument \"" + args[static_cast<std::size_t>(optind - 1)] + "\"";
    return false;
  }
  // A window stays until it is closed unless a duration is asked for.
  if (!out.headless && !duration_given) out.duration = 0.0;
  // Comes last because a clash can be between any two options, in whatever order they were given.
  return outputsApart(out, error);
}
}  // namespace app
