#include "delivery/ReplyReader.h"

namespace {

constexpr size_t kCodeLength = 3;  // RFC 5321 4.2: a reply code is three digits

}  // namespace

size_t ReplyReader::Take(const char* data, size_t size) {
  size_t taken = 0;
  while (taken < size && !fComplete && fTaken < kMaxLength) TakeByte(data[taken++]);
  return taken;
}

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
