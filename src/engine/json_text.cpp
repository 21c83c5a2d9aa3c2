// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/json_text.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// "line L, column C" of the byte at `offset` (counted from 0), columns in bytes from 1.
std::string placeOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = offset - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& why) {
  why.clear();
  if (blank(text)) {
    why = "is empty";
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // The library counts the byte it stopped at from 1.
    const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    if (at >= text.size() || blank(text.substr(at))) {
      why = "is not valid JSON: it ends before what it opened is closed (" + placeOf(text, text.size()) + ")";
    } else {
      why = "is not valid JSON: something unexpected at " + placeOf(text, at);
    }
  } catch (const nlohmann::json::exception&) {
    // The one other fault the parser reports: a number past a double's range.
    why = "is not valid JSON: it holds a number too large to read";
  }
  return false;
}

}  // namespace engine
