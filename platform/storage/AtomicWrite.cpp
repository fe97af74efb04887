#include "platform/storage/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Gives the temporary file the permission bits of the file it replaces.
status_t KeepMode(int fd, const char* target) {
  struct stat info;
  if (stat(target, &info) != 0) return errno == ENOENT ? B_OK : status_from_errno(errno);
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
  std::string temporary = (folder == "/" ? "" : folder) + "/." + target.Leaf() + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return status_from_errno(errno);
  status_t status = FillTemporary(fd, target.Path(), data, size);
  if (status == B_OK && rename(temporary.c_str(), target.Path()) != 0)
    status = status_from_errno(errno);
  if (status != B_OK) {
    unlink(temporary.c_str());
    return status;
  }
  SyncFolder(folder);
  return B_OK;
}
