// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_limits.h"

namespace engine {

// Maps the outcome of a file read to a phrase for the log, using max_bytes only when the file was
// over its ceiling.
std::string whyNotRead(FileStatus status, std::size_t max_bytes) {
  switch (status) {
    case FileStatus::Ok:
      break;
    case FileStatus::Missing:
      return "is missing";
    case FileStatus::Unreadable:
      return "cannot be read";
    case FileStatus::NotPlain:
      return "is not a plain file, so it is not read";
    case FileStatus::TooLarge:
      // Whole megabytes print as MB: 4194304 gives "4 MB", while 262144 gives "262144 bytes".
      return "is over " +
             (max_bytes % kMegabyte == 0 ? std::to_string(max_bytes / kMegabyte) + " MB"
                                         : std::to_string(max_bytes) + " bytes") +
             ", past the largest file of its kind";
  }
  return "was read";
}

}  // namespace engine
