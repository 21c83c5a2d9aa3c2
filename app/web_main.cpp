// SPDX-License-Identifier: GPL-3.0-or-later
// The singalong program in a browser page.
#include "app/web_run.h"

int main() {
  app::runWeb();
  return 0;
}
