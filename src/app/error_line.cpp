// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/error_line.h"

#include <iostream>

#include "engine/log.h"

namespace app {

// Passes the line through the log's own filter, then adds the newline.
void printError(std::string_view line) { std::cerr << engine::readableLogLine(line) << "\n"; }

}  // namespace app
