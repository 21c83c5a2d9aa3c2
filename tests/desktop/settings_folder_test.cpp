// SPDX-License-Identifier: GPL-3.0-or-later
// The window's settings file when the environment gives no home: a game started by a user with
// no HOME, no XDG_CONFIG_HOME and no home in the password database (a service's user, a bare
// container) plays, says once that it does not remember the settings, and writes nothing into
// the folder it was started in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/asset_copy.h"
#include "support/virtual_display.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsFolderWindowTest, AUserWithNoHomePlaysWithoutStoringAndSaysSoOnce) {
  if (std::system("command -v Xvfb >/dev/null && command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "Xvfb or setpriv is not installed";
  if (::getuid() != 0) GTEST_SKIP() << "needs to start the game as a user without a password entry";
  // A user id no password database lists here.
  const char* nobody_listed = "54321";
  if (std::system((std::string("getent passwd ") + nobody_listed + " >/dev/null").c_str()) == 0)
    GTEST_SKIP() << "user " << nobody_listed << " has an entry here";
  VirtualDisplay x(true);
  ASSERT_FALSE(x.name().empty());
  AssetCopy dir("no-home");
  fs::permissions(dir.root(), fs::perms::all);
  const std::string err = (dir / "stderr.txt").string();
  const std::string command =
      "cd " + dir.str() + " && DISPLAY=" + x.name() +
      " ASAN_OPTIONS=detect_leaks=0 timeout 60 setpriv --reuid=" + nobody_listed +
      " --regid=" + nobody_listed + " --clear-groups env -u HOME -u XDG_CONFIG_HOME " + SINGALONG_BINARY +
      " --assets " + SINGALONG_TEST_DATA_DIR + " --size 320x180 --duration 2 2>" + err;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(err);
  int told = 0;
  for (std::string line; std::getline(in, line);)
    told += line.find("settings: no settings folder") != std::string::npos;
  EXPECT_EQ(told, 1) << "said once, for the settings and the analytics store beside them";
  for (const auto& entry : fs::directory_iterator(dir.root()))
    EXPECT_EQ(entry.path().filename(), "stderr.txt") << "nothing written where the game was started";
}

}  // namespace
