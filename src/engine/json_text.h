// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Parses a data file's text as JSON. False with why not in `why`, in the game's own words and
// with the line and column of the fault, never the JSON library's own message: "is empty", "is
// not valid JSON: it ends before what it opened is closed (line 3, column 1)", "is not valid
// JSON: something unexpected at line 1, column 9"; a number past a double's range (1e400) is
// such a fault too.
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& why);

}  // namespace engine
