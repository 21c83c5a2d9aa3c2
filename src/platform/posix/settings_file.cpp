// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/settings_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/file_limits.h"
#include "engine/log.h"
#include "platform/posix/posix.h"

using engine::log;

namespace platform::posix {
namespace {

namespace fs = std::filesystem;

// Loads and saves the settings as JSON so that the real file is only ever replaced by a finished
// one. read() clears leftover temporaries, then returns the stored values, moves a damaged file
// aside, or sets read_only_, after which write() does nothing. write() fills a new temporary,
// flushes it, renames it over the target and flushes the folder, in that order. Call read() before
// the first write(), since nothing else sets read_only_.
const char* const kTempMark = ".tmp-";

std::string folderOf(const std::string& path) {
  // A bare "settings.json" has an empty parent, which cannot be opened; "." names the folder it is
  // in.
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Flushes the folder's entry list to the disk, so a rename in it survives a power cut.
bool syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
  ::close(fd);
  return ok;
}

}  // namespace

void FileSettingsStorage::removeStaleTemporaries() const {
  const fs::path target(path_);
  const std::string prefix = target.filename().string() + kTempMark;
  const std::string old_temp = target.filename().string() + ".tmp";  // the name before per-process ones
  std::error_code ec;
  fs::directory_iterator it(folderOf(path_), ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string name = it->path().filename().string();
    bool stale = name == old_temp;
    if (name.rfind(prefix, 0) == 0) {
      // <file>.tmp-<pid>-<n>: stale once the process that wrote it is gone.
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      // Signal 0 sends nothing and only asks whether the process exists: "settings.json.tmp-812-3"
      // goes once process 812 is gone. EPERM means it runs under another user, so its file stays.
      // The pid <= 0 test comes first because kill() takes such values as process groups; a name
      // without digits there parses as 0 and is removed.
      stale = pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    }
    std::error_code ignored;
    if (stale) fs::remove(it->path(), ignored);
  }
}

engine::SettingsStorage::Values FileSettingsStorage::read() {
  removeStaleTemporaries();
  Values values;
  std::string text;
  const engine::FileStatus status = posix::readFile(path_, text, engine::kMaxSettingsFileBytes);
  if (status == engine::FileStatus::Missing) return values;  // no file yet: nothing stored
  if (status == engine::FileStatus::Unreadable) {
    read_only_ = true;
    // posix::readFile restores errno after its close, so this gives the reason of the call that
    // failed.
    log("settings: " + path_ + " exists but cannot be read (" + std::strerror(errno) +
        "); playing with default settings, and the file is left as it is");
    return values;
  }
  if (status == engine::FileStatus::NotPlain) {
    // A pipe or a device is never read, nor replaced by a file.
    read_only_ = true;
    log("settings: " + path_ + " " + engine::whyNotRead(status, engine::kMaxSettingsFileBytes) +
        "; playing with default settings, and it is left as it is");
    return values;
  }
  std::vector<std::string> skipped;
  // A file past the ceiling is no settings file the game wrote: kept aside like a damaged one.
  if (status == engine::FileStatus::TooLarge || !engine::settingsFromJson(text, values, skipped)) {
    const std::string what = status == engine::FileStatus::TooLarge
                                 ? engine::whyNotRead(status, engine::kMaxSettingsFileBytes)
                                 : "is not a readable settings file";
    const std::string bad = path_ + ".bad";
    std::error_code ec;
    fs::rename(path_, bad, ec);
    if (ec) {
      // Not kept aside: then it must not be replaced either.
      read_only_ = true;
      log("settings: " + path_ + " " + what + " and cannot be kept aside (" + ec.message() +
          "); playing with default settings, and the file is left as it is");
    } else {
      log("settings: " + path_ + " " + what + "; it is kept as " + bad +
          " and the game starts with default settings");
    }
    // A new empty set, so nothing that a failed parse put into values gets out.
    return {};
  }
  for (const std::string& key : skipped) {
    log("settings: " + path_ + ": ignoring \"" + key + "\", which is neither a whole number nor a text");
  }
  return values;
}

bool FileSettingsStorage::writeFile(const std::string& temp, const std::string& text,
                                    std::string& problem) const {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so it is reported as a full disk.
    if (n <= 0) {
      problem = "writing " + temp + " failed: " + std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before write() renames it: otherwise a power cut could leave the settings file's name
  // on contents that never reached the disk.
  if (::fsync(fd) != 0) {
    problem = "writing " + temp + " failed: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    problem = "writing " + temp + " failed: " + std::strerror(errno);
    return false;
  }
  return true;
}

void FileSettingsStorage::write(const Values& values) {
  if (read_only_) return;  // said when it was read
  std::error_code ec;
  const fs::path target(path_);
  // An error here is not checked: if the folder is still missing, creating the temporary fails and
  // gives the reason.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Beside the target, so the rename stays within one folder and swaps the file in one step. The
  // second write of process 812 uses "settings.json.tmp-812-2".
  const std::string temp = path_ + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(++writes_);
  std::string problem;
  bool ok = writeFile(temp, engine::settingsToJson(values), problem);
  if (ok) {
    fs::rename(temp, target, ec);
    if (ec) {
      problem = "cannot replace " + path_ + ": " + ec.message();
      ok = false;
    } else if (!syncFolder(folderOf(path_))) {
      problem = "cannot flush the folder of " + path_ + " to the disk: " + std::strerror(errno);
      ok = false;
    }
  }
  if (!ok) {
    // After a failed folder flush the temporary has already taken the target's name, so this finds
    // nothing to remove.
    fs::remove(temp, ec);
    if (!failing_) log("settings: " + problem + "; the change is kept for this run only");
  }
  failing_ = !ok;
}

}  // namespace platform::posix
