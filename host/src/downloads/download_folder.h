#pragma once
// Saving a download into the user's download folder without ever replacing or removing a file that
// is there. The engine writes the arriving file into a private staging folder inside the download
// folder; only a whole file is then linked under its final name, the first free one of "name",
// "name (1)", "name (2)", ... A link (or a rename that refuses to replace) fails on a taken name,
// so two downloads finishing at once never take the same name and a file that appears meanwhile
// is never overwritten.
#include <string>
#include <string_view>

#include "shell/result.h"

namespace querrin {

// Creates a new staging folder in `folder` (hidden, readable by the user alone) and answers its
// path.
Result<std::string> make_staging_folder(const std::string& folder);

// Removes a staging folder with whatever the engine left in it.
void remove_staging_folder(const std::string& staging);

// The lock a running download holds on its staging folder, released when destroyed (or when the
// process ends, however it ends). Programs on other data folders may share the download folder,
// so a folder's lock, not its owner's name, tells a running download from an abandoned one.
class StagingLock {
 public:
  StagingLock() = default;
  explicit StagingLock(int fd) : fd_(fd) {}
  StagingLock(StagingLock&& other) noexcept;
  StagingLock& operator=(StagingLock&& other) noexcept;
  ~StagingLock();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Takes the lock of a staging folder this process made; not held when the folder is gone.
StagingLock hold_staging_folder(const std::string& staging);

// Removes the staging folders in `folder` whose download no running program holds (left by a
// program that ended during a download) and answers how many it removed.
int remove_abandoned_staging_folders(const std::string& folder);

// Gives the staged file its final name in `folder`, derived from `suggested`, and answers the final
// path; a name the file system refuses falls back to the fallback stem. The staged file is gone
// afterwards unless placing failed.
Result<std::string> place_download(const std::string& staged_file, const std::string& folder,
                                   std::string_view suggested);

// The name `suggested` gets in `folder` before numbering (for messages about a download that never
// got a file).
std::string download_name_in(const std::string& folder, std::string_view suggested);

}  // namespace querrin
