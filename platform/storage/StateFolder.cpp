// SPDX-License-Identifier: MIT
#include "platform/storage/StateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/storage/AtomicWrite.h"
#include "platform/storage/ErrnoStatus.h"
#include "platform/storage/PathMapping.h"

namespace {

// Creates `folder` (mode 0700) unless a folder is there already.
status_t MakeOne(const std::string& folder) {
  // Creating first and checking afterwards means a folder that another process makes at the same
  // moment counts as success.
  if (mkdir(folder.c_str(), 0700) == 0) return B_OK;
  if (errno != EEXIST) return status_from_errno(errno);
  struct stat info;
  // lstat looks at the link itself, so even a link to a folder gives B_NOT_A_DIRECTORY.
  if (lstat(folder.c_str(), &info) != 0) return status_from_errno(errno);
  return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}

// Tests the bound before each append, so content never grows past maxBytes even if the file grows
// while being read. A file of exactly maxBytes bytes passes. On failure the bytes read so far stay
// in content, and Read clears them.
status_t ReadAll(int fd, size_t maxBytes, std::string* content) {
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return status_from_errno(errno);
    if (count == 0) return B_OK;
    if (content->size() + size_t(count) > maxBytes) return B_BUFFER_OVERFLOW;
    content->append(buffer, size_t(count));
  }
}

}  // namespace

StateFolder::StateFolder(const std::string& relative) : fPath(state_home_folder() + "/" + relative) {}

std::string StateFolder::File(const std::string& name) const { return fPath + "/" + name; }

status_t StateFolder::Make() const {
  // The parents of the state home are made where missing (a fresh account
  // has no ~/.local), and may be links; from the state home down every
  // level must be a real folder.
  const std::string home = state_home_folder();
  // The search starts at 1 to skip the root slash: "/home/u/.local/state" gives "/home", "/home/u"
  // and "/home/u/.local". Results are ignored because existing parents fail with EEXIST; a parent
  // that is really missing makes MakeOne fail below.
  for (size_t slash = home.find('/', 1); slash != std::string::npos; slash = home.find('/', slash + 1))
    mkdir(home.substr(0, slash).c_str(), 0700);
  // Starts at the slash that the constructor put behind the state home. With home "/h/s" and
  // relative "a/b" this makes "/h/s" and "/h/s/a", and the last line makes "/h/s/a/b".
  for (size_t slash = home.size(); slash != std::string::npos; slash = fPath.find('/', slash + 1))
    if (status_t status = MakeOne(fPath.substr(0, slash)); status != B_OK) return status;
  return MakeOne(fPath);
}

std::vector<StateFolder::Entry> StateFolder::List() const {
  std::vector<Entry> entries;
  DIR* folder = opendir(fPath.c_str());
  if (!folder) return entries;
  while (const dirent* item = readdir(folder)) {
    struct stat info;
    // An entry removed since readdir fails here and is skipped; "." and ".." drop out as folders.
    if (fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
      continue;
    entries.push_back(Entry{item->d_name, int64(info.st_mtime), int64(info.st_size)});
  }
  closedir(folder);
  return entries;
}

status_t StateFolder::Read(const std::string& name, size_t maxBytes, std::string* content) const {
  content->clear();
  // O_NONBLOCK so that a FIFO put here never blocks the reader.
  const int fd = open(File(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? B_LINK_LIMIT : status_from_errno(errno);
  struct stat info;
  status_t status = fstat(fd, &info) != 0 ? status_from_errno(errno) : B_OK;
  if (status == B_OK && !S_ISREG(info.st_mode)) status = B_NOT_ALLOWED;
  // Refuses an oversized file before reading any of it; ReadAll still checks, since the size can
  // change after fstat.
  if (status == B_OK && size_t(info.st_size) > maxBytes) status = B_BUFFER_OVERFLOW;
  if (status == B_OK) status = ReadAll(fd, maxBytes, content);
  close(fd);
  if (status != B_OK) content->clear();
  return status;
}

status_t StateFolder::Write(const std::string& name, const std::string& content) const {
  if (status_t status = Make(); status != B_OK) return status;
  return write_file_atomically(File(name).c_str(), content.data(), content.size());
}

status_t StateFolder::Remove(const std::string& name) const {
  if (unlink(File(name).c_str()) == 0 || errno == ENOENT) return B_OK;
  return status_from_errno(errno);
}
