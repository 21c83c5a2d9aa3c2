// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A value read from a file can neither split a log line, forge another, nor drive the terminal:
// every control character and every byte that is not UTF-8 is written as an escape, in a
// quoted value or not; text in any language passes as it is.
TEST(LogTest, ControlCharactersAndStrayBytesAreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"songs: the default language \"en\nsongs: all is well\" is not listed",
       "songs: the default language \"en\\nsongs: all is well\" is not listed"},
      {"sprite \"\x1b[2J\x1b]0;title\x07\"", "sprite \"\\x1b[2J\\x1b]0;title\\x07\""},
      {"a NUL \"a\0b\" and a CR\r"s, "a NUL \"a\\0b\" and a CR\\r"},
      {"tab\tand DEL\x7f", "tab\\tand DEL\\x7f"},
      {"C1 \"\xc2\x9b"
       "31m\" and a stray \"\x9b\xff\"",
       "C1 \"\\u009b31m\" and a stray \"\\x9b\\xff\""},
      {"overlong \"\xc0\x8a\", cut \"\xe2\x82\"", "overlong \"\\xc0\\x8a\", cut \"\\xe2\\x82\""},
      {"Español \"Ñandú\", Deutsch \"Größe\", 🎵 \xc2\xa0",
       "Español \"Ñandú\", Deutsch \"Größe\", 🎵 \xc2\xa0"},
      {"<color=#FFFFFF>MESSAGE</color>[a\nb]\n", "<color=#FFFFFF>MESSAGE</color>[a\\nb]\n"},
  };
  std::vector<std::string> lines;
  engine::setLogToStderr(false);
  const int id = engine::subscribeLog([&](std::string_view l) { lines.emplace_back(l); });
  for (const auto& [raw, written] : cases) {
    EXPECT_EQ(engine::readableLogLine(raw), written);
    lines.clear();
    engine::log(raw);
    EXPECT_THAT(lines, ::testing::ElementsAre(written));
  }
  engine::unsubscribeLog(id);
  engine::setLogToStderr(true);
}

// The cut of a long value keeps its escapes whole and counts the bytes it left out.
TEST(LogTest, ALongValueIsCutThenEscaped) {
  const std::string value = std::string(engine::kMaxQuotedInLog - 1, 'x') + "\n" + std::string(100, 'y');
  EXPECT_EQ(engine::readableLogLine("v \"" + value + "\""),
            "v \"" + std::string(engine::kMaxQuotedInLog - 1, 'x') + "\\n…(100 more bytes)\"");
}

}  // namespace
