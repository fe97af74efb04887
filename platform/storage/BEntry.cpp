// SPDX-License-Identifier: MIT
#include "platform/storage/BEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/storage/ErrnoStatus.h"

namespace {

// realpath() of path, or an errno value.
int Resolve(const char* path, std::string* resolved) {
  // Given a null second argument, realpath allocates the result with malloc, so it has to be
  // released with free, not delete.
  std::unique_ptr<char, decltype(&free)> target(realpath(path, nullptr), &free);
  if (!target) return errno;
  *resolved = target.get();
  return 0;
}

}  // namespace

BEntry::BEntry(const char* path, bool traverse) { SetTo(path, traverse); }

status_t BEntry::SetTo(const char* path, bool traverse) {
  Unset();
  status_t status = fPath.SetTo(path);
  if (status != B_OK) return fStatus = status;
  // Set before the link test because Stat answers false unless fStatus is B_OK, and IsSymLink
  // would then report no link.
  fStatus = B_OK;
  if (traverse && IsSymLink()) {
    std::string target;
    int error = Resolve(fPath.Path(), &target);
    if (error != 0) {
      // Drops the path of the unresolved link, so that a failed entry holds no path; the error
      // then replaces the B_NO_INIT that Unset leaves.
      Unset();
      return fStatus = status_from_errno(error);
    }
    fPath.SetTo(target.c_str());
  }
  return B_OK;
}

void BEntry::Unset() {
  fPath.Unset();
  fStatus = B_NO_INIT;
}

// The status is tested first because Path() is null on an unset path.
bool BEntry::Stat(struct stat* info) const { return fStatus == B_OK && lstat(fPath.Path(), info) == 0; }

bool BEntry::Exists() const {
  struct stat info;
  return Stat(&info);
}

bool BEntry::IsFile() const {
  struct stat info;
  return Stat(&info) && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const {
  struct stat info;
  return Stat(&info) && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const {
  struct stat info;
  return Stat(&info) && S_ISLNK(info.st_mode);
}

status_t BEntry::GetName(char* buffer) const {
  if (!buffer) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  const char* leaf = fPath.Leaf();
  // The limit counts the terminating NUL, so a leaf of exactly B_FILE_NAME_LENGTH characters is
  // already too long.
  if (strlen(leaf) >= B_FILE_NAME_LENGTH) return B_BUFFER_OVERFLOW;
  strcpy(buffer, leaf);
  return B_OK;
}

status_t BEntry::GetPath(BPath* path) const {
  if (!path) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  *path = fPath;
  return B_OK;
}

status_t BEntry::Rename(const char* newName, bool clobber) {
  if (!newName || !*newName) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  std::string name = newName;
  // For the entry "/a/b", "c" becomes "/a/c", while "/d/c" is kept and mapped by BPath below.
  if (name.front() != '/') name = fPath.Parent() + "/" + name;
  BPath target(name.c_str());
  // RENAME_NOREPLACE has the kernel test for an existing target and rename in one step, so a
  // target created meanwhile is not overwritten.
  if (renameat2(AT_FDCWD, fPath.Path(), AT_FDCWD, target.Path(), clobber ? 0 : RENAME_NOREPLACE) != 0)
    return status_from_errno(errno);
  fPath = target;
  return B_OK;
}

status_t BEntry::Remove() {
  struct stat info;
  if (fStatus != B_OK) return fStatus;
  // As fStatus was tested above, false can only come from lstat, and errno is still its own.
  if (!Stat(&info)) return status_from_errno(errno);
  // A link to a folder is not S_ISDIR under lstat, so unlink removes the link and leaves the
  // folder.
  int result = S_ISDIR(info.st_mode) ? rmdir(fPath.Path()) : unlink(fPath.Path());
  return result == 0 ? B_OK : status_from_errno(errno);
}
