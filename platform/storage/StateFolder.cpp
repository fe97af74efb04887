// SPDX-License-Identifier: MIT
#include "platform/storage/StateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/storage/AtomicWrite.h"
#include "platform/storage/ErrnoStatus.h"
#include "platform/storage/PathMapping.h"

namespace {

// Creates `folder` (mode 0700) unless a folder is there already.
status_t MakeOne(const std::string& folder) {
  // Creating first and looking only after EEXIST leaves no gap in which another process could make
  // the folder between a test and the mkdir.
  if (mkdir(folder.c_str(), 0700) == 0) return B_OK;
  if (errno != EEXIST) return status_from_errno(errno);
  struct stat info;
  // lstat does not follow links, so even a link to a folder ends as B_NOT_A_DIRECTORY.
  if (lstat(folder.c_str(), &info) != 0) return status_from_errno(errno);
  return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}

// Whether `folder` is a real folder of this user that no one else may
// write to; B_OK when it is missing.
status_t CheckOne(const std::string& folder) {
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0) return errno == ENOENT ? B_OK : status_from_errno(errno);
  if (S_ISLNK(info.st_mode)) return B_LINK_LIMIT;
  if (!S_ISDIR(info.st_mode)) return B_NOT_A_DIRECTORY;
  // Mode 0755 passes, since others may read; 0775 fails on the group's write bit.
  if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return B_NOT_ALLOWED;
  return B_OK;
}

status_t ReadAll(int fd, size_t maxBytes, std::string* content) {
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return status_from_errno(errno);
    if (count == 0) return B_OK;
    // Counts the bytes really read, because a file can grow after its size was taken; content
    // never exceeds maxBytes.
    if (content->size() + size_t(count) > maxBytes) return B_BUFFER_OVERFLOW;
    content->append(buffer, size_t(count));
  }
}

}  // namespace

StateFolder::StateFolder(const std::string& relative) : StateFolder(state_home_folder(), relative) {}

// fPath is built from fHome, not from the moved-from base; this relies on fHome being declared
// first in the class.
StateFolder::StateFolder(std::string base, const std::string& relative)
    : fHome(std::move(base)), fPath(fHome + "/" + relative) {}

std::string StateFolder::File(const std::string& name) const { return fPath + "/" + name; }

status_t StateFolder::Check(std::string* level) const {
  // The search starts behind the slash that ends the base, so the base itself is not checked. For
  // "velmo/drafts" the first pass checks the base plus "/velmo"; the next finds no slash, and
  // substr up to npos gives the full path.
  for (size_t slash = fPath.find('/', fHome.size() + 1);; slash = fPath.find('/', slash + 1)) {
    const std::string folder = fPath.substr(0, slash);
    const status_t status = CheckOne(folder);
    if (status != B_OK && level) *level = folder;
    if (status != B_OK || slash == std::string::npos) return status;
  }
}

// Failures of mkdir on the base's parents are ignored here; a parent that is really missing makes
// MakeOne fail on the base.
status_t StateFolder::Make() const {
  // The parents of the base are made where missing (a fresh account
  // has no ~/.local), and may be links; from the base down every
  // level must be a real folder, and below it one of the user's own.
  for (size_t slash = fHome.find('/', 1); slash != std::string::npos; slash = fHome.find('/', slash + 1))
    mkdir(fHome.substr(0, slash).c_str(), 0700);
  // Position fHome.size() is the slash between base and relative part, so the first folder made is
  // the base. The last level has no slash behind it and is made after the loop.
  for (size_t slash = fHome.size(); slash != std::string::npos; slash = fPath.find('/', slash + 1))
    if (status_t status = MakeOne(fPath.substr(0, slash)); status != B_OK) return status;
  if (status_t status = MakeOne(fPath); status != B_OK) return status;
  // MakeOne accepts any folder that already exists, so owner and write bits are still to be
  // tested.
  return Check();
}

std::vector<StateFolder::Entry> StateFolder::List() const {
  std::vector<Entry> entries;
  // Check also passes while the folder is missing; opendir then fails and the list stays empty.
  if (Check() != B_OK) return entries;
  DIR* folder = opendir(fPath.c_str());
  if (!folder) return entries;
  while (const dirent* item = readdir(folder)) {
    struct stat info;
    // Looks the name up in the opened folder, without following links. An entry deleted since
    // readdir is skipped, and "." and ".." drop out as folders.
    if (fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
      continue;
    entries.push_back(Entry{item->d_name, int64(info.st_mtime), int64(info.st_size)});
  }
  closedir(folder);
  return entries;
}

status_t StateFolder::Read(const std::string& name, size_t maxBytes, std::string* content) const {
  content->clear();
  // O_NOFOLLOW below guards only the last part of the path; links in the levels above it are
  // caught here.
  if (status_t status = Check(); status != B_OK) return status;
  // O_NONBLOCK so that a FIFO put here never blocks the reader.
  const int fd = open(File(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? B_LINK_LIMIT : status_from_errno(errno);
  struct stat info;
  status_t status = fstat(fd, &info) != 0 ? status_from_errno(errno) : B_OK;
  // fstat describes the opened file itself, so the tests hold for what is read even if the name is
  // replaced meanwhile.
  if (status == B_OK && !S_ISREG(info.st_mode)) status = B_NOT_ALLOWED;
  if (status == B_OK && size_t(info.st_size) > maxBytes) status = B_BUFFER_OVERFLOW;
  if (status == B_OK) status = ReadAll(fd, maxBytes, content);
  close(fd);
  // ReadAll may have appended some pieces before it failed.
  if (status != B_OK) content->clear();
  return status;
}

status_t StateFolder::Write(const std::string& name, const std::string& content) const {
  if (status_t status = Make(); status != B_OK) return status;
  return write_file_atomically(File(name).c_str(), content.data(), content.size());
}

status_t StateFolder::Remove(const std::string& name) const {
  if (status_t status = Check(); status != B_OK) return status;
  // unlink removes a link itself, not its target. ENOENT also covers a missing folder, which Check
  // lets pass.
  if (unlink(File(name).c_str()) == 0 || errno == ENOENT) return B_OK;
  return status_from_errno(errno);
}
