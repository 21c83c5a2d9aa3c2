// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual page: the prose of a template, with the options and exit statuses taken
// from the same table as --help and the language codes from the song catalog, so the page
// never tells of an option or a language the program does not have.
//   singalong_man_page TEMPLATE ASSETS_DIR DATE VERSION > singalong.6
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/options.h"
#include "content/song_catalog.h"
#include "engine/resources.h"
#include "platform/headless/headless_platform.h"

namespace {

// Text for troff: its escape character and hyphens (which troff would make into dashes or
// hyphenate) escaped, and no line starting with a control character.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string optionsText(const std::string& language_codes) {
  std::string out;
  for (const app::OptionRow& o : app::optionTable()) {
    out += ".TP\n";
    if (o.short_name != 0) out += std::string("\\fB\\-") + o.short_name + "\\fR, ";
    // (Appended piece by piece: g++ 12 sees a false overlap in "literal" + string.)
    out += "\\fB\\-\\-";
    out += roff(o.name);
    out += "\\fR";
    if (o.value != nullptr) {
      out += "=\\fI";
      out += roff(o.value);
      out += "\\fR";
    }
    std::string help = o.help;
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    out += '\n';
    out += roff(help);
    out += ".\n";
    if (std::string(o.name) == "language") out += "In this version: " + roff(language_codes) + ".\n";
  }
  return out;
}

std::string exitText() {
  std::string out;
  for (const auto& [status, meaning] : app::exitStatusTable()) {
    std::string text = meaning;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    out += ".TP\n.B " + std::to_string(status) + "\n" + roff(text) + ".\n";
  }
  return out;
}

void replace(std::string& text, const std::string& key, const std::string& value) {
  const std::string line = key + "\n";
  const std::size_t at = text.find(line);
  if (at != std::string::npos)
    text.replace(at, line.size(), value);
  else
    text = text.replace(text.find(key), key.size(), value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: singalong_man_page TEMPLATE ASSETS_DIR DATE VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  std::string page = read.str();
  if (!in || page.empty()) {
    std::cerr << "singalong_man_page: cannot read " << argv[1] << "\n";
    return 1;
  }
  platform::headless::HeadlessPlatform platform;
  const engine::Resources assets(argv[2], &platform);
  SongCatalog catalog;
  std::string error;
  if (!loadSongCatalog(assets, catalog, error)) {
    std::cerr << "singalong_man_page: " << error << "\n";
    return 1;
  }
  for (const char* key : {"@OPTIONS@", "@EXIT_STATUS@", "@DATE@", "@VERSION@"}) {
    if (page.find(key) == std::string::npos) {
      std::cerr << "singalong_man_page: " << argv[1] << " has no " << key << "\n";
      return 1;
    }
  }
  replace(page, "@OPTIONS@", optionsText(catalog.codesText()));
  replace(page, "@EXIT_STATUS@", exitText());
  replace(page, "@DATE@", argv[3]);
  replace(page, "@VERSION@", argv[4]);
  std::cout << page;
  return std::cout.good() ? 0 : 1;
}
