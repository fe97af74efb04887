// SPDX-License-Identifier: MIT
#include "delivery/ReplyReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Takes from the source only the bytes of the current reply, so whatever follows stays there for
// the next reader. Line position and hyphen flag outlive each call, so a line may be split
// anywhere between pieces.
constexpr size_t kCodeLength = 3;  // RFC 5321 4.2: a reply code is three digits

}  // namespace

int32 ReplyReader::ReadFrom(Source& source) {
  char buffer[kPeekSize];
  int32 result = 0;
  while (!fComplete && !IsTooLong()) {
    result = source.Peek(buffer, sizeof buffer);
    if (result <= 0) break;
    source.Skip(Take(buffer, size_t(result)));
  }
  return IsTooLong() ? B_BUFFER_OVERFLOW : result;
}

size_t ReplyReader::Take(const char* data, size_t size) {
  if (fComplete) return 0;
  size = std::min(size, kMaxLength - fTaken);
  size_t taken = 0;
  while (taken < size && !fComplete) taken += TakeLinePart(data + taken, size - taken);
  return taken;
}

size_t ReplyReader::TakeLinePart(const char* data, size_t size) {
  const char* lf = static_cast<const char*>(std::memchr(data, '\n', size));
  const size_t length = lf ? size_t(lf - data) + 1 : size;
  const size_t beforeLf = lf ? length - 1 : length;
  // True only for the piece that holds the line's fourth byte, before any LF: after "25", the
  // piece "0-ok" gives data[3 - 2], the hyphen. A bare "250" never gets here and ends the reply.
  if (fLinePosition <= kCodeLength && kCodeLength < fLinePosition + beforeLf)
    fLineContinues = data[kCodeLength - fLinePosition] == '-';
  fKept.append(data, std::min(length, kMaxKept - fKept.size()));
  fTaken += length;
  if (lf) {
    fComplete = !fLineContinues;
    fLinePosition = 0;
    fLineContinues = false;
  } else {
    fLinePosition += length;
  }
  return length;
}
