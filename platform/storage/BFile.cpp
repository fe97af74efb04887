// SPDX-License-Identifier: MIT
#include "platform/storage/BFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/storage/ErrnoStatus.h"

namespace {

// The open(2) flags for an open mode, or -1 for an invalid one. Erasing is
// done after the kind check (see OpenFile), never with O_TRUNC.
int OpenFlags(uint32 openMode) {
  int flags;
  switch (openMode & B_ACCESS_MODE_MASK) {
    case B_READ_ONLY:
      flags = O_RDONLY;
      break;
    case B_WRITE_ONLY:
      flags = O_WRONLY;
      break;
    case B_READ_WRITE:
      flags = O_RDWR;
      break;
    default:
      return -1;
  }
  // B_FAIL_IF_EXISTS counts only together with B_CREATE_FILE; without it the flag is ignored and
  // an existing file opens as usual.
  if (openMode & B_CREATE_FILE) flags |= O_CREAT | ((openMode & B_FAIL_IF_EXISTS) ? O_EXCL : 0);
  // With O_APPEND the system moves to the end before each write, so an earlier Seek affects where
  // reads start but not where writes land.
  if (openMode & B_OPEN_AT_END) flags |= O_APPEND;
  return flags;
}

}  // namespace

BFile::BFile(const char* path, uint32 openMode) { SetTo(path, openMode); }

BFile::BFile(const BEntry* entry, uint32 openMode) { SetTo(entry, openMode); }

status_t BFile::SetTo(const char* path, uint32 openMode) {
  BPath mapped(path);
  if (mapped.InitCheck() != B_OK) return Fail(mapped.InitCheck());
  return OpenFile(mapped.Path(), true, openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode) {
  BPath path;
  status_t status = entry ? entry->GetPath(&path) : B_BAD_VALUE;
  if (status != B_OK) return Fail(status);
  return OpenFile(path.Path(), false, openMode);
}

status_t BFile::OpenFile(const char* path, bool followLinks, uint32 openMode) {
  int flags = OpenFlags(openMode);
  bool erase = openMode & B_ERASE_FILE;
  // The invalid mode is tested first, since -1 has every bit set and can't be masked for an access
  // mode. Both refusals come before Open, so a bad request creates no file, though Fail still
  // closes one opened earlier.
  if (flags < 0 || (erase && (flags & O_ACCMODE) == O_RDONLY)) return Fail(B_BAD_VALUE);
  status_t status = Open(path, followLinks, flags, true);
  if (status != B_OK || !erase) return status;
  // Truncating through the descriptor empties the very file whose kind Open has checked, even if
  // the path names another by now.
  if (ftruncate(FileDescriptor(), 0) == 0) return B_OK;
  return Fail(status_from_errno(errno));
}

ssize_t BFile::Read(void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  ssize_t count;
  do count = read(FileDescriptor(), buffer, size);
  while (count < 0 && errno == EINTR);
  return count < 0 ? status_from_errno(errno) : count;
}

ssize_t BFile::ReadFull(void* buffer, size_t size) {
  char* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    // Read may return fewer bytes than asked before the end, so only a count of 0 ends the loop
    // early. An error discards the count, but the position has already moved past the bytes read.
    const ssize_t count = Read(bytes + done, size - done);
    if (count < 0) return count;
    if (count == 0) break;
    done += size_t(count);
  }
  return ssize_t(done);
}

ssize_t BFile::Write(const void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  const char* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < size) {
    // A short write resumes where it stopped: if 4 of 10 bytes are taken, the next call starts at
    // byte 4 with 6 left.
    ssize_t count = write(FileDescriptor(), bytes + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return status_from_errno(errno);
    // Without this, a write that makes no progress would loop forever.
    if (count == 0) return B_IO_ERROR;
    done += size_t(count);
  }
  return ssize_t(done);
}

status_t BFile::Sync() {
  if (InitCheck() != B_OK) return InitCheck();
  return fsync(FileDescriptor()) == 0 ? B_OK : status_from_errno(errno);
}

off_t BFile::Seek(off_t position, uint32 seekMode) {
  if (InitCheck() != B_OK) return InitCheck();
  // Linux's lseek knows further modes, such as SEEK_DATA, so the mode is checked here rather than
  // left to the call.
  if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END) return B_BAD_VALUE;
  const off_t moved = lseek(FileDescriptor(), position, int(seekMode));
  return moved < 0 ? status_from_errno(errno) : moved;
}

status_t BFile::GetSize(off_t* size) const {
  if (InitCheck() != B_OK) return InitCheck();
  struct stat info;
  if (fstat(FileDescriptor(), &info) != 0) return status_from_errno(errno);
  *size = info.st_size;
  return B_OK;
}
