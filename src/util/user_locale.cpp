// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/user_locale.h"

#include <stdexcept>

namespace {

// Caches one process-wide locale, built on the first call.
std::locale environmentLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

}  // namespace

const std::locale& userLocale() {
  // Initialised once, even under concurrent first calls; later environment changes go unnoticed.
  static const std::locale locale = environmentLocale();
  return locale;
}
