// SPDX-License-Identifier: MIT
// A file or folder whose attributes can be read and written.
//
// Attributes are the file's `user.` extended attributes: "META:email" is
// stored as "user.META:email". Extended attributes carry no type code, so
// the type arguments below are accepted and not stored, and GetAttrInfo
// reports every attribute as B_RAW_TYPE. Only regular files and folders
// are opened; anything else (a FIFO, a device, a socket) is refused before
// it is opened, so that no open can block or wake a device.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/storage/BEntry.h"

struct attr_info {
  type_code type;
  off_t size;
};

class BNode {
 public:
  BNode() = default;
  // As SetTo.
  explicit BNode(const char* path);
  explicit BNode(const BEntry* entry);
  virtual ~BNode();
  BNode(const BNode&) = delete;
  BNode& operator=(const BNode&) = delete;

  // Opens the node at `path` (mapped), following links.
  status_t SetTo(const char* path);
  // Opens the node that the entry stands for; an entry that is a link
  // (made without traversal) is not followed and gives B_LINK_LIMIT.
  status_t SetTo(const BEntry* entry);
  void Unset();
  // B_OK when open; B_NO_INIT, B_ENTRY_NOT_FOUND, B_NOT_ALLOWED (not a
  // regular file or folder), B_PERMISSION_DENIED... otherwise.
  status_t InitCheck() const { return fStatus; }

  // Copies up to `size` bytes of the attribute `name`, from byte `offset`
  // of its value, into buffer. Returns the bytes copied (0 at or past the
  // end of the value), B_ENTRY_NOT_FOUND when there is no such attribute,
  // or another negative status. A value longer than the buffer is cut.
  ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer, size_t size) const;
  // Sets the attribute to the `size` bytes of buffer, creating it or
  // replacing its whole value. Attributes are written whole: an offset
  // other than 0 gives B_BAD_VALUE. Returns size or a negative status
  // (B_BUFFER_OVERFLOW past the file system's limit, 64 KiB on Linux).
  ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer, size_t size);
  // B_ENTRY_NOT_FOUND when there is no such attribute.
  status_t RemoveAttr(const char* name);
  // The attribute's size (and B_RAW_TYPE), or B_ENTRY_NOT_FOUND.
  status_t GetAttrInfo(const char* name, attr_info* info) const;

 protected:
  // Opens `path` with the open(2) flags `flags` (an access mode, O_CREAT,
  // O_EXCL, O_APPEND). A link is followed only with followLinks; with
  // filesOnly a folder is refused (B_IS_A_DIRECTORY). Sets InitCheck.
  status_t Open(const char* path, bool followLinks, int flags, bool filesOnly);
  int FileDescriptor() const { return fFd; }
  // Takes over `fd`, an open regular file, which the node then closes.
  void Adopt(int fd);
  // Closes the node and makes InitCheck report `status`; returns it.
  status_t Fail(status_t status);

 private:
  // The whole value of the attribute `name`.
  status_t ReadValue(const char* name, std::string* value) const;

  int fFd = -1;
  status_t fStatus = B_NO_INIT;
};
