// SPDX-License-Identifier: MIT
#include "platform/storage/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/storage/BPath.h"
#include "platform/storage/ErrnoStatus.h"
#include "platform/storage/PathMapping.h"

namespace {

status_t WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t count = write(fd, bytes, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return status_from_errno(errno);
    if (count == 0) return B_IO_ERROR;
    bytes += count;
    size -= size_t(count);
  }
  return B_OK;
}

// The temporary files of a target "leaf" are ".leaf.XXXXXX", with six
// characters of mkstemp's alphabet in place of the X's.
constexpr size_t kUniqueLength = 6;

std::string TemporaryPrefix(const std::string& folder, const std::string& leaf) {
  return (folder == "/" ? "" : folder) + "/." + leaf + ".";
}

bool IsTemporaryName(const std::string& name, const std::string& leafPrefix) {
  return name.size() == leafPrefix.size() + kUniqueLength &&
         name.compare(0, leafPrefix.size(), leafPrefix) == 0 &&
         std::all_of(name.begin() + ptrdiff_t(leafPrefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the file when it is a regular file of this user that no write
// holds: a write holds its temporary file locked until the rename, so an
// unheld one is what a write that died (a kill, a crash) left behind.
void RemoveIfAbandoned(int folderFd, const char* name) {
  int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
      flock(fd, LOCK_EX | LOCK_NB) == 0)
    unlinkat(folderFd, name, 0);
  close(fd);
}

void RemoveAbandonedTemporaries(const std::string& folder, const std::string& leaf) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::string leafPrefix = "." + leaf + ".";
  while (const dirent* entry = readdir(dir)) {
    if (IsTemporaryName(entry->d_name, leafPrefix)) RemoveIfAbandoned(dirfd(dir), entry->d_name);
  }
  closedir(dir);
}

// Gives the temporary file the permission bits of the regular file it
// replaces. A link lends none (its target's, say /dev/zero's 0666, are not
// the user's choice for this file), nor does anything else: the file keeps
// mkstemp's 0600.
status_t KeepMode(int fd, const char* target) {
  struct stat info;
  if (lstat(target, &info) != 0) return errno == ENOENT ? B_OK : status_from_errno(errno);
  if (!S_ISREG(info.st_mode)) return B_OK;
  return fchmod(fd, info.st_mode & 0777) == 0 ? B_OK : status_from_errno(errno);
}

// Fills the temporary file and makes it durable.
status_t FillTemporary(int fd, const char* target, const void* data, size_t size) {
  status_t status = WriteAll(fd, data, size);
  if (status == B_OK) status = KeepMode(fd, target);
  if (status == B_OK && fsync(fd) != 0) status = status_from_errno(errno);
  if (close(fd) != 0 && status == B_OK) status = status_from_errno(errno);
  return status;
}

void CreateConfigHomeIfMissing(const std::string& folder) {
  if (folder == config_home_folder()) mkdir(folder.c_str(), 0700);
}

// Makes the rename durable; the new content is in place either way.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

status_t write_file_atomically(const char* path, const void* data, size_t size) {
  BPath target(path);
  if (target.InitCheck() != B_OK || (!data && size > 0)) return B_BAD_VALUE;
  std::string folder = target.Parent();
  CreateConfigHomeIfMissing(folder);
  RemoveAbandonedTemporaries(folder, target.Leaf());
  std::string temporary = TemporaryPrefix(folder, target.Leaf()) + std::string(kUniqueLength, 'X');
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return status_from_errno(errno);
  // The lock belongs to the open file, which the copy keeps open until
  // the file is renamed or removed.
  flock(fd, LOCK_EX);
  const int held = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  status_t status = FillTemporary(fd, target.Path(), data, size);
  if (status == B_OK && rename(temporary.c_str(), target.Path()) != 0) status = status_from_errno(errno);
  if (status != B_OK) unlink(temporary.c_str());
  if (held >= 0) close(held);
  if (status != B_OK) return status;
  SyncFolder(folder);
  return B_OK;
}
