// SPDX-License-Identifier: MIT
#include "tests/support/UnwritableFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Takes write permission away first and tries the immutable flag only when a trial file can still
// be created. fImmutable records whether that flag was set, so the destructor clears only what was
// added here.
UnwritableFolder::UnwritableFolder(std::string folder) : fFolder(std::move(folder)) {
  chmod(fFolder.c_str(), 0500);
  if (!Effective()) fImmutable = SetImmutable(true);
}

UnwritableFolder::~UnwritableFolder() {
  // The flag must go first, because chmod fails on an immutable folder.
  if (fImmutable) SetImmutable(false);
  chmod(fFolder.c_str(), 0700);
}

bool UnwritableFolder::Effective() const {
  std::string probe = fFolder + "/.write-probe";
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  close(fd);
  unlink(probe.c_str());
  return false;
}

bool UnwritableFolder::SetImmutable(bool on) const {
  int fd = open(fFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // Changes one bit of the flags just read, keeping the others.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}
