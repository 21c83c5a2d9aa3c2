// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace app {

// Writes one line of the program's own (a refused option, file or scene) to stderr, made
// readable as the engine log's lines are: values from files or arguments cut to length and their
// control characters escaped.
void printError(std::string_view line);

}  // namespace app
