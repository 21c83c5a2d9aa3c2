// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/asset_location.h"

#include <filesystem>
#include <system_error>

namespace app {
namespace {

// Picks the assets folder by looking for a project.json beside the program; a filesystem error
// counts as not found.
bool holdsProject(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "project.json", ec);
}

}  // namespace

std::string defaultAssetsDir(const std::string& executable) {
  if (!executable.empty()) {
    // A program at /opt/g/bin/play gives /opt/g/share/games/singalong.
    const std::filesystem::path installed =
        (std::filesystem::path(executable).parent_path() / ".." / "share" / "games" / "singalong")
            .lexically_normal();
    if (holdsProject(installed)) return installed.string();
  }
  return "assets";
}

std::string defaultAssetsDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A failed link read becomes an empty path, which skips the installed folder.
  return defaultAssetsDir(ec ? std::string() : self.string());
}

}  // namespace app
