// SPDX-License-Identifier: MIT
#include "platform/storage/BNode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/storage/ErrnoStatus.h"
#include "platform/support/TypeCodes.h"

namespace {

std::string AttributeKey(const char* name) { return std::string("user.") + name; }

// Whether a node of this kind may be opened at all.
status_t CheckKind(mode_t mode, bool filesOnly) {
  if (S_ISLNK(mode)) return B_LINK_LIMIT;
  if (S_ISDIR(mode)) return filesOnly ? B_IS_A_DIRECTORY : B_OK;
  return S_ISREG(mode) ? B_OK : B_NOT_ALLOWED;
}

// The kind check before open: a missing node is left to open(2), which
// creates it or reports it.
status_t CheckPath(const char* path, bool followLinks, bool filesOnly) {
  struct stat info;
  int result = followLinks ? stat(path, &info) : lstat(path, &info);
  if (result != 0) return errno == ENOENT ? B_OK : status_from_errno(errno);
  return CheckKind(info.st_mode, filesOnly);
}

}  // namespace

BNode::BNode(const char* path) { SetTo(path); }

BNode::BNode(const BEntry* entry) { SetTo(entry); }

BNode::~BNode() { Unset(); }

status_t BNode::SetTo(const char* path) {
  BPath mapped(path);
  if (mapped.InitCheck() != B_OK) return Fail(mapped.InitCheck());
  return Open(mapped.Path(), true, O_RDONLY, false);
}

status_t BNode::SetTo(const BEntry* entry) {
  BPath path;
  status_t status = entry ? entry->GetPath(&path) : B_BAD_VALUE;
  if (status != B_OK) return Fail(status);
  return Open(path.Path(), false, O_RDONLY, false);
}

void BNode::Unset() {
  if (fFd >= 0) close(fFd);
  fFd = -1;
  fStatus = B_NO_INIT;
}

void BNode::Adopt(int fd) {
  Unset();
  fFd = fd;
  fStatus = B_OK;
}

status_t BNode::Fail(status_t status) {
  Unset();
  return fStatus = status;
}

status_t BNode::Open(const char* path, bool followLinks, int flags, bool filesOnly) {
  Unset();
  status_t status = CheckPath(path, followLinks, filesOnly);
  if (status != B_OK) return Fail(status);
  // O_NONBLOCK keeps a node swapped for a FIFO since the check from
  // blocking the open; the kind is checked again on what was opened.
  int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW), 0666);
  if (fd < 0) return Fail(status_from_errno(errno));
  struct stat info;
  status = fstat(fd, &info) == 0 ? CheckKind(info.st_mode, filesOnly) : status_from_errno(errno);
  if (status != B_OK) {
    close(fd);
    return Fail(status);
  }
  fFd = fd;
  return fStatus = B_OK;
}

status_t BNode::ReadValue(const char* name, std::string* value) const {
  std::string key = AttributeKey(name);
  for (;;) {
    ssize_t length = fgetxattr(fFd, key.c_str(), nullptr, 0);
    if (length < 0) return status_from_errno(errno);
    value->resize(size_t(length));
    ssize_t read = fgetxattr(fFd, key.c_str(), value->data(), value->size());
    if (read >= 0) {
      value->resize(size_t(read));
      return B_OK;
    }
    // ERANGE: the value grew between the two calls; ask again.
    if (errno != ERANGE) return status_from_errno(errno);
  }
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer, size_t size) const {
  if (fStatus != B_OK) return fStatus;
  if (!name || (!buffer && size > 0) || offset < 0) return B_BAD_VALUE;
  // The common read from the start into a buffer that holds the whole
  // value is one call; a longer value is cut at the buffer, as below.
  if (offset == 0 && size > 0) {
    ssize_t read = fgetxattr(fFd, AttributeKey(name).c_str(), buffer, size);
    if (read >= 0) return read;
    if (errno != ERANGE) return status_from_errno(errno);
  }
  std::string value;
  status_t status = ReadValue(name, &value);
  if (status != B_OK) return status;
  if (uint64(offset) >= value.size()) return 0;
  size_t count = std::min(size, value.size() - size_t(offset));
  memcpy(buffer, value.data() + offset, count);
  return ssize_t(count);
}

ssize_t BNode::WriteAttr(const char* name, type_code, off_t offset, const void* buffer, size_t size) {
  if (fStatus != B_OK) return fStatus;
  if (!name || (!buffer && size > 0) || offset != 0) return B_BAD_VALUE;
  if (fsetxattr(fFd, AttributeKey(name).c_str(), buffer, size, 0) != 0) return status_from_errno(errno);
  return ssize_t(size);
}

status_t BNode::RemoveAttr(const char* name) {
  if (fStatus != B_OK) return fStatus;
  if (!name) return B_BAD_VALUE;
  return fremovexattr(fFd, AttributeKey(name).c_str()) == 0 ? B_OK : status_from_errno(errno);
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const {
  if (fStatus != B_OK) return fStatus;
  if (!name || !info) return B_BAD_VALUE;
  ssize_t length = fgetxattr(fFd, AttributeKey(name).c_str(), nullptr, 0);
  if (length < 0) return status_from_errno(errno);
  info->type = B_RAW_TYPE;
  info->size = length;
  return B_OK;
}
