// SPDX-License-Identifier: MIT
#include "platform/storage/BNodeInfo.h"

#include <cstring>

#include "platform/support/TypeCodes.h"

namespace {

// The attribute name, without the "user." that BNode adds.
constexpr char kTypeAttribute[] = "mime_type";

}  // namespace

BNodeInfo::BNodeInfo(BNode* node) { SetTo(node); }

status_t BNodeInfo::SetTo(BNode* node) {
  // Cleared first, so that after a failure the object does not keep pointing at the earlier node.
  fNode = nullptr;
  if (!node) return fStatus = B_BAD_VALUE;
  if (node->InitCheck() != B_OK) return fStatus = node->InitCheck();
  fNode = node;
  return fStatus = B_OK;
}

status_t BNodeInfo::GetType(char* type) const {
  if (fStatus != B_OK) return fStatus;
  if (!type) return B_BAD_VALUE;
  char value[B_MIME_TYPE_LENGTH];
  // The value may lack a NUL, and a longer one is cut at the buffer's size, so the text's end is
  // searched for within length only.
  ssize_t length = fNode->ReadAttr(kTypeAttribute, B_MIME_TYPE, 0, value, sizeof(value));
  if (length < 0) return status_t(length);
  const void* end = memchr(value, '\0', size_t(length));
  size_t textLength = end ? size_t(static_cast<const char*>(end) - value) : size_t(length);
  // Reached when the buffer is full without a NUL, which leaves no room for the terminator added
  // below.
  if (textLength >= B_MIME_TYPE_LENGTH) return B_BAD_DATA;
  memcpy(type, value, textLength);
  type[textLength] = '\0';
  return B_OK;
}

status_t BNodeInfo::SetType(const char* type) {
  if (fStatus != B_OK) return fStatus;
  if (!type || !*type) {
    status_t status = fNode->RemoveAttr(kTypeAttribute);
    // Removing a type that is not there counts as success, so clearing twice is harmless.
    return status == B_ENTRY_NOT_FOUND ? B_OK : status;
  }
  size_t length = strlen(type);
  if (length >= B_MIME_TYPE_LENGTH) return B_BAD_VALUE;
  // Only the text is stored, without its NUL; GetType adds one when reading.
  ssize_t written = fNode->WriteAttr(kTypeAttribute, B_MIME_TYPE, 0, type, length);
  return written < 0 ? status_t(written) : B_OK;
}
