// SPDX-License-Identifier: MIT
// The file type of a node: its MIME type, kept in the freedesktop
// "user.mime_type" extended attribute.
#pragma once

#include "platform/storage/BNode.h"

class BNodeInfo {
 public:
  BNodeInfo() = default;
  // As SetTo.
  explicit BNodeInfo(BNode* node);

  // Works on `node`, which the caller keeps and which must outlive this
  // object. B_BAD_VALUE for null; the node's own error when it is not open.
  status_t SetTo(BNode* node);
  status_t InitCheck() const { return fStatus; }

  // Copies the type, NUL-terminated, into `type`, which must hold
  // B_MIME_TYPE_LENGTH bytes. The type is the attribute's text up to its
  // first NUL. B_ENTRY_NOT_FOUND when the node has no type; B_BAD_DATA when
  // the stored type does not fit.
  status_t GetType(char* type) const;
  // Sets the type; null or "" removes it. B_BAD_VALUE for a type of
  // B_MIME_TYPE_LENGTH bytes or more.
  status_t SetType(const char* type);

 private:
  BNode* fNode = nullptr;
  status_t fStatus = B_NO_INIT;
};
