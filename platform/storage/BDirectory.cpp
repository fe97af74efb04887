// SPDX-License-Identifier: MIT
#include "platform/storage/BDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/storage/ErrnoStatus.h"

namespace {

// Lists a folder through a directory stream that SetTo opens and Unset closes, and creates chains
// of folders. Methods that use the stream first check fStatus, which is B_OK only while the stream
// is open. GetNextEntry and Rewind move the position of that stream, while CountEntries reads a
// second one. Both listings go through NextEntry and then look at errno to tell the end from a
// failure.
bool IsDotOrDotDot(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// The next entry other than "." and "..", or null with errno 0 at the end.
dirent* NextEntry(DIR* dir) {
  dirent* entry;
  do {
    // readdir returns null at the end as well as on failure and leaves errno alone at the end, so
    // an old value would look like a failure.
    errno = 0;
    entry = readdir(dir);
  } while (entry && IsDotOrDotDot(entry->d_name));
  return entry;
}

}  // namespace

BDirectory::BDirectory(const char* path) { SetTo(path); }

BDirectory::~BDirectory() { Unset(); }

status_t BDirectory::SetTo(const char* path) {
  Unset();
  status_t status = fPath.SetTo(path);
  if (status != B_OK) return fStatus = status;
  int fd = open(fPath.Path(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fStatus = status_from_errno(errno);
  fDir = fdopendir(fd);
  if (!fDir) {
    // Taken before close, which may change errno.
    status = status_from_errno(errno);
    // fdopendir owns the descriptor only once it succeeds; until then it must be closed here.
    close(fd);
    return fStatus = status;
  }
  return fStatus = B_OK;
}

void BDirectory::Unset() {
  if (fDir) closedir(fDir);
  fDir = nullptr;
  fPath.Unset();
  fStatus = B_NO_INIT;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse) {
  if (!entry) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  dirent* next = NextEntry(fDir);
  if (!next) return errno == 0 ? B_ENTRY_NOT_FOUND : status_from_errno(errno);
  std::string path = fPath.Path();
  // The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
  if (path != "/") path += '/';
  path += next->d_name;
  // An unresolvable link must not end the listing (B_ENTRY_NOT_FOUND).
  if (entry->SetTo(path.c_str(), traverse) != B_OK) return entry->SetTo(path.c_str(), false);
  return B_OK;
}

status_t BDirectory::Rewind() {
  if (fStatus != B_OK) return fStatus;
  rewinddir(fDir);
  return B_OK;
}

int32 BDirectory::CountEntries() const {
  if (fStatus != B_OK) return fStatus;
  // A listing of its own, so that the caller's position stays.
  int fd = openat(dirfd(fDir), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return status_from_errno(errno);
  DIR* dir = fdopendir(fd);
  if (!dir) {
    status_t status = status_from_errno(errno);
    close(fd);
    return status;
  }
  int32 count = 0;
  while (NextEntry(dir)) count++;
  // Read before closedir, which may overwrite the errno that NextEntry left.
  status_t status = errno == 0 ? B_OK : status_from_errno(errno);
  closedir(dir);
  return status == B_OK ? count : status;
}

status_t BDirectory::GetModificationTime(int64* nanoseconds) const {
  if (!nanoseconds) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  struct stat info;
  if (fstat(dirfd(fDir), &info) != 0) return status_from_errno(errno);
  *nanoseconds = int64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return B_OK;
}

status_t create_directory(const char* path, mode_t mode) {
  BPath mapped(path);
  if (mapped.InitCheck() != B_OK) return mapped.InitCheck();
  const std::string full = mapped.Path();
  // Each folder from the top down; one that is there already is fine.
  for (size_t end = full.find('/', 1);; end = full.find('/', end + 1)) {
    // For "/a/b", end is 2 and gives "/a"; then no slash is left, end is npos and the whole path
    // is taken.
    const std::string folder = full.substr(0, end);
    struct stat info;
    if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return status_from_errno(errno);
    // EEXIST does not say what is there. stat follows links, so a link to a folder passes and a
    // plain file ends in B_NOT_A_DIRECTORY.
    if (stat(folder.c_str(), &info) != 0) return status_from_errno(errno);
    if (!S_ISDIR(info.st_mode)) return B_NOT_A_DIRECTORY;
    if (end == std::string::npos) return B_OK;
  }
}
