// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <locale>

// The locale of the user's environment (LANG, LC_ALL, ...), or the classic locale when the
// environment names one that this system does not have. Looked up once.
const std::locale& userLocale();
