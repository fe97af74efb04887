// SPDX-License-Identifier: MIT
#include "platform/mail/SecretFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/ErrnoStatus.h"
#include "platform/support/Translation.h"

namespace {

// B_OK for a regular file, else why a file of this kind is not read.
status_t KindStatus(mode_t mode) {
  if (S_ISREG(mode)) return B_OK;
  return S_ISDIR(mode) ? B_IS_A_DIRECTORY : B_NOT_ALLOWED;
}

}  // namespace

SecretFile::SecretFile(const std::string& path, size_t maxBytes) : fPath(path) {
  // The kind is known before the open: opening a FIFO or a device could
  // block or set it going.
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    fStatus = status_from_errno(errno);
    return;
  }
  if ((fStatus = KindStatus(info.st_mode)) != B_OK) return;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    fStatus = status_from_errno(errno);
    return;
  }
  fStatus = Read(fd, maxBytes);
  close(fd);
  if (fStatus != B_OK) Wipe();
}

status_t SecretFile::Read(int fd, size_t maxBytes) {
  struct stat info;
  if (fstat(fd, &info) != 0) return status_from_errno(errno);
  // Checked again on what was opened, which may have replaced what was seen.
  if (const status_t kind = KindStatus(info.st_mode); kind != B_OK) return kind;
  if (size_t(info.st_size) > maxBytes) return B_BUFFER_OVERFLOW;
  fMode = info.st_mode;
  fCapacity = size_t(info.st_size);
  fBuffer = std::make_unique<char[]>(fCapacity);
  while (fLength < fCapacity) {
    const ssize_t got = read(fd, fBuffer.get() + fLength, fCapacity - fLength);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return status_from_errno(errno);
    if (got == 0) break;
    fLength += size_t(got);
  }
  return B_OK;
}

bool SecretFile::OpenToOthers() const { return fStatus == B_OK && (fMode & (S_IRWXG | S_IRWXO)) != 0; }

std::string SecretFile::Refusal() const {
  return Format(T("%s: contains secrets and therefore must have no more than user read/write permissions"),
                fPath.c_str());
}

void SecretFile::Wipe() {
  if (fBuffer) explicit_bzero(fBuffer.get(), fCapacity);
  fLength = 0;
}
