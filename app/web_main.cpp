// The singalong program in a browser page.
#include "engine/backend/web/web_runner.h"

int main() {
  engine::web::runWeb();
  return 0;
}
