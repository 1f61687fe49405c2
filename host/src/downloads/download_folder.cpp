/*
 * Carries a download from a private staging folder to its final name, and sweeps up staging
 * folders left behind. A download's folder is made first and then locked through a descriptor, and
 * that lock is what the sweep tests before it deletes anything. Placing tries numbered names one
 * after another and lets the file system decide whether each is free, so there is no gap between a
 * check and its use. The staging folder lies inside the target folder, which lets a link or rename
 * do the move without copying data.
 */
#include "downloads/download_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "downloads/download_name.h"

namespace querrin {
namespace {

// Shared by the making and the sweep: a folder made under another prefix would never be found as
// abandoned.
constexpr std::string_view kStagingPrefix = ".querrin-download-";

// The folder's own lock; flock locks belong to the open file, so they end with the process.
int lock_folder(int at, const char* path) {
  // O_NOFOLLOW makes a link of this name fail to open; O_CLOEXEC keeps the descriptor, and the
  // lock with it, out of programs this process starts.
  const int fd = openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  // LOCK_NB fails at once on a lock held elsewhere, so the sweep skips a running download instead
  // of waiting for it.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Empties a locked staging folder through its descriptor (no path is followed) and removes it.
bool remove_locked_folder(int parent, int folder, const char* name) {
  // closedir closes the descriptor it reads from, so the listing gets a duplicate and `folder`
  // stays open for unlinkat and for the lock.
  const int listing = dup(folder);
  if (listing < 0) return false;
  if (DIR* dir = fdopendir(listing)) {
    while (const dirent* entry = readdir(dir)) {
      const std::string entry_name = entry->d_name;
      // Flag 0 removes no directories; a subfolder stays, the final AT_REMOVEDIR then fails and
      // the folder is not counted as removed.
      if (entry_name != "." && entry_name != "..") unlinkat(folder, entry->d_name, 0);
    }
    closedir(dir);
  } else {
    close(listing);
  }
  return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// More numbered names than any folder holds of one name; past them the folder is considered full.
constexpr unsigned kMaxNumberedNames = 10000;

std::size_t name_max(const std::string& folder) {
  // pathconf answers -1 on an error and also when there is no fixed limit; both take the default.
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameMaxBytes;
}

std::string error_text(int error) { return std::strerror(error); }

// Links `from` as `to` without replacing anything: 0, or the errno. File systems without hard
// links get a rename that refuses an existing target instead.
int link_without_replacing(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  const int linked = errno;
  // These errors say that no further link can be made here, whatever the name; others, such as
  // EEXIST, go to the caller as they are.
  if (linked != EPERM && linked != ENOTSUP && linked != EOPNOTSUPP && linked != EMLINK) {
    return linked;
  }
  // RENAME_NOREPLACE also reports a taken name as EEXIST, so the caller's numbering works the same
  // on both routes.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno;
}

// Errors that a different name may cure, unlike a full disk or a missing permission.
bool name_refused(int error) { return error == ENAMETOOLONG || error == EINVAL || error == EILSEQ; }

}  // namespace

Result<std::string> make_staging_folder(const std::string& folder) {
  std::string pattern = folder + "/" + std::string(kStagingPrefix) + "XXXXXX";
  // mkdtemp writes the chosen characters over the X's, so it needs a writable buffer with its own
  // terminating zero.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (!mkdtemp(path.data()))
    return fail("cannot write into the download folder: " + error_text(errno));
  return std::string(path.data());
}

void remove_staging_folder(const std::string& staging) {
  if (DIR* dir = opendir(staging.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((staging + "/" + name).c_str());
    }
    closedir(dir);
  }
  rmdir(staging.c_str());
}

// The source is left at -1, so exactly one object closes the descriptor and the lock is not
// released early.
StagingLock::StagingLock(StagingLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

StagingLock& StagingLock::operator=(StagingLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

StagingLock::~StagingLock() {
  if (fd_ >= 0) close(fd_);
}

StagingLock hold_staging_folder(const std::string& staging) {
  return StagingLock(lock_folder(AT_FDCWD, staging.c_str()));
}

int remove_abandoned_staging_folders(const std::string& folder) {
  const int parent = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return 0;
  // The names are gathered before any removal, so the folder does not change while it is being
  // read.
  std::vector<std::string> candidates;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name.starts_with(kStagingPrefix) && name.size() > kStagingPrefix.size()) {
        candidates.emplace_back(name);
      }
    }
    closedir(dir);
  }
  int removed = 0;
  for (const std::string& name : candidates) {
    // Only a real folder (no link) whose lock nobody holds.
    const int locked = lock_folder(parent, name.c_str());
    if (locked < 0) continue;
    if (remove_locked_folder(parent, locked, name.c_str())) ++removed;
    // Closed only after the removal, so the lock is held for as long as the folder is being
    // emptied.
    close(locked);
  }
  close(parent);
  return removed;
}

std::string download_name_in(const std::string& folder, std::string_view suggested) {
  const std::size_t limit = name_max(folder);
  return numbered_download_name(usable_download_name(suggested, limit), 0, limit);
}

Result<std::string> place_download(const std::string& staged_file, const std::string& folder,
                                   std::string_view suggested) {
  const std::size_t limit = name_max(folder);
  const DownloadName usable = usable_download_name(suggested, limit);
  const DownloadName fallback{std::string(kFallbackDownloadStem), usable.extension};
  int last_error = 0;
  // With "a.txt" and "a (1).txt" taken, n = 0 and n = 1 give EEXIST and n = 2 saves "a (2).txt".
  // The fallback stem gets its turn only when the name itself was refused.
  for (const DownloadName* name : {&usable, &fallback}) {
    for (unsigned n = 0; n < kMaxNumberedNames; ++n) {
      const std::string target = folder + "/" + numbered_download_name(*name, n, limit);
      last_error = link_without_replacing(staged_file, target);
      if (last_error == 0) return target;
      if (last_error != EEXIST) break;
    }
    // Running out of numbers leaves EEXIST here, which is no refusal of the name, so the fallback
    // is not tried then.
    if (!name_refused(last_error)) break;
  }
  return fail("cannot save the file in the download folder: " + error_text(last_error));
}

}  // namespace querrin
