// SPDX-License-Identifier: MIT
#include "platform/storage/BoundedRead.h"

#include "platform/storage/BFile.h"
#include "platform/storage/StorageDefs.h"

// Reads a file in blocks into a string up to a limit; the path form opens a BFile and hands it to
// the other, which empties the string on failure.
status_t read_file_bounded(const char* path, size_t maxBytes, std::string* content) {
  content->clear();
  BFile file(path, B_READ_ONLY);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  return read_file_bounded(&file, maxBytes, content);
}

status_t read_file_bounded(BFile* file, size_t maxBytes, std::string* content) {
  content->clear();
  char buffer[16 * 1024];
  for (;;) {
    ssize_t count = file->Read(buffer, sizeof(buffer));
    if (count < 0) {
      content->clear();
      return status_t(count);
    }
    if (count == 0) return B_OK;
    // Tested before appending, so exactly maxBytes bytes pass and one more fails.
    if (content->size() + size_t(count) > maxBytes) {
      content->clear();
      return B_BUFFER_OVERFLOW;
    }
    content->append(buffer, size_t(count));
  }
}
