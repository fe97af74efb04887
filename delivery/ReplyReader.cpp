// SPDX-License-Identifier: MIT
#include "delivery/ReplyReader.h"

namespace {

constexpr size_t kCodeLength = 3;  // RFC 5321 4.2: a reply code is three digits
constexpr size_t kPeekSize = 512;

}  // namespace

int32 ReplyReader::ReadFrom(Source& source) {
  char buffer[kPeekSize];
  int32 result = 0;
  while (!fComplete && !IsTooLong()) {
    result = source.Peek(buffer, sizeof buffer);
    if (result <= 0) break;
    // Only what Take() accepted is skipped, so bytes after the reply's last LF stay in the source
    // for the next reader.
    source.Skip(Take(buffer, size_t(result)));
  }
  return IsTooLong() ? B_BUFFER_OVERFLOW : result;
}

size_t ReplyReader::Take(const char* data, size_t size) {
  size_t taken = 0;
  while (taken < size && !fComplete && fTaken < kMaxLength) TakeByte(data[taken++]);
  return taken;
}

// The position counts from 0, so the fourth byte is seen at 3: "250-" keeps the reply open, while
// "250 " or a line shorter than four bytes ends it at its LF.
void ReplyReader::TakeByte(char byte) {
  if (fKept.size() < kMaxKept) fKept += byte;
  fTaken++;
  if (byte == '\n') {
    fComplete = !fLineContinues;
    fLinePosition = 0;
    fLineContinues = false;
    return;
  }
  if (fLinePosition == kCodeLength) fLineContinues = byte == '-';
  fLinePosition++;
}
