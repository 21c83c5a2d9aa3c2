// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/script.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <utility>

#include "app/classic_number.h"
#include "engine/input.h"

namespace app {

// Turns each line of a script into a step: the time and the action are checked first, then the
// action's name decides which arguments must follow. The first bad line ends the parse, with the
// steps of earlier lines already in `out`. Steps are appended and sorted only at the end, so `out`
// is in time order only after success.
bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // A # starts a comment anywhere in the line, so it cannot be the character of a `key` action.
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
    if (!parseClassicNumber(w[0], step.time) || step.time < 0.0)
      return fail("expected a time in seconds first");
    if (w.size() < 2) return fail("expected an action after the time");
    std::string action = w[1];
    // A second finger: the finger actions with a 2.
    constexpr std::pair<const char*, const char*> kSecondFinger[] = {{"down2", "down"},
                                                                     {"move2", "move"},
                                                                     {"up2", "up"},
                                                                     {"down2-at", "down-at"},
                                                                     {"move2-to", "move-to"}};
    // "down2-at" becomes "down-at" with finger 1, so the branches below serve both fingers. w[1]
    // keeps the name as typed for the messages.
    for (const auto& [second, first] : kSecondFinger) {
      if (action != second) continue;
      action = first;
      step.finger = 1;
    }
    // The 2 stands for the time and the action, so "1.5 tap start" has one argument.
    auto expect = [&](std::size_t n) { return w.size() == n + 2; };
    double x = 0.0;
    double y = 0.0;
    if (action == "tap" || action == "down-at" || action == "move-to") {
      if (!expect(1)) return fail(w[1] + " takes one object");
      step.action = action == "tap"       ? ScriptStep::Action::Tap
                    : action == "down-at" ? ScriptStep::Action::DownAt
                                          : ScriptStep::Action::MoveTo;
      step.object = w[2];
    } else if (action == "down" || action == "move") {
      if (!expect(2) || !parseClassicNumber(w[2], x) || !parseClassicNumber(w[3], y))
        return fail(w[1] + " takes x and y pixels");
      step.action = action == "down" ? ScriptStep::Action::Down : ScriptStep::Action::Move;
      step.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (action == "key") {
      // The character is stored while it is tested; 0 means the word was not a single character.
      if (!expect(1) || (step.character = engine::singleCharacter(w[2])) == 0)
        return fail("key takes one character");
      step.action = ScriptStep::Action::Key;
    } else if (action == "up" || action == "quit") {
      if (!expect(0)) return fail(w[1] + " takes no arguments");
      step.action = action == "up" ? ScriptStep::Action::Up : ScriptStep::Action::Quit;
    } else {
      return fail("unknown action \"" + action + "\"");
    }
    out.push_back(step);
  }
  // Stable, so steps with equal times keep the script's order: a down and an up both at 1.0 stay a
  // press and then a lift.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptStep& a, const ScriptStep& b) { return a.time < b.time; });
  return true;
}

}  // namespace app
