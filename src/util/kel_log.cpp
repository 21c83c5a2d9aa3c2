// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_log.h"

#include "engine/log.h"
#include "engine/platform.h"

namespace {

// Builds tagged lines for the engine log; UnsupportedIdx goes through Error, so it logs the call
// stack too.
constexpr const char* kErrorTag = "<color=#8B0000>ERROR</color>";
constexpr const char* kMessageTag = "<color=#FFFFFF>MESSAGE</color>";

}  // namespace

void KelLog::Error(const std::string& str) {
  engine::log(std::string(kErrorTag) + "[" + str + "]\n");
  engine::log(std::string(kErrorTag) + "    " + engine::callStackText());
}

void KelLog::Message(const std::string& str) { engine::log(std::string(kMessageTag) + "[" + str + "]\n"); }

// Index 7 gives "unsupported idx:7:" inside the brackets that Error adds.
void KelLog::UnsupportedIdx(int idx) { Error("unsupported idx:" + std::to_string(idx) + ":"); }
