// SPDX-License-Identifier: MIT
#include "platform/storage/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/storage/BPath.h"
#include "platform/storage/ErrnoStatus.h"

NewFile::NewFile(const char* folder) {
  BPath mapped(folder);
  if (mapped.InitCheck() != B_OK) {
    Fail(mapped.InitCheck());
    return;
  }
  fFolder = mapped.Path();
  const int fd = open(fFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
  // Older kernels report a file system without unnamed files as EISDIR.
  if (fd < 0) {
    Fail(errno == EISDIR ? B_UNSUPPORTED : status_from_errno(errno));
    return;
  }
  Adopt(fd);
}

status_t NewFile::Publish(const char* name) {
  if (InitCheck() != B_OK) return InitCheck();
  if (!name || !*name || strchr(name, '/')) return B_BAD_VALUE;
  if (fsync(FileDescriptor()) != 0) return status_from_errno(errno);
  // Linking an unnamed file through its /proc entry needs no privilege
  // (AT_EMPTY_PATH would); linkat never replaces an existing name.
  const std::string self = "/proc/self/fd/" + std::to_string(FileDescriptor());
  const std::string target = fFolder + "/" + name;
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return status_from_errno(errno);
  const int folder = open(fFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);  // makes the new name durable; it is in place either way
    close(folder);
  }
  return B_OK;
}
