// SPDX-License-Identifier: MIT
#include "platform/support/PackedValues.h"

#include <cassert>

// Keeps byte strings end to end in one buffer and finds each by its bounds. With a fixed size,
// positions come from multiplication and fEnds stays empty; otherwise fEnds holds the offset of
// each value's NUL. Replace and Remove shift the later ends too, so the buffer and fEnds must
// change together.
int32 PackedValues::Count() const { return int32(fFixedSize ? fBytes.size() / fFixedSize : fEnds.size()); }

size_t PackedValues::Start(int32 index) const {
  if (fFixedSize) return size_t(index) * fFixedSize;
  // "ab" then "c" give the ends 2 and 4, so value 1 starts at 2 + 1 = 3, just past the NUL.
  return index == 0 ? 0 : size_t(fEnds[size_t(index) - 1]) + 1;
}

std::string_view PackedValues::At(int32 index) const {
  assert(index >= 0 && index < Count());
  const size_t start = Start(index);
  const size_t end = fFixedSize ? start + fFixedSize : fEnds[size_t(index)];
  return std::string_view(fBytes.data() + start, end - start);
}

size_t PackedValues::ValueBytes() const { return fFixedSize ? fBytes.size() : fBytes.size() - fEnds.size(); }

void PackedValues::Reserve(size_t values, size_t bytes) {
  if (!fFixedSize) fEnds.reserve(fEnds.size() + values);
  fBytes.reserve(fBytes.size() + bytes + (fFixedSize ? 0 : values));
}

bool PackedValues::Append(const char* bytes, size_t size) {
  assert(!fFixedSize || size == fFixedSize);
  const size_t added = size + (fFixedSize ? 0 : 1);
  // The subtraction cannot wrap, as the buffer never holds more than kMaxBytes; that limit also
  // lets each end fit in a uint32.
  if (added > kMaxBytes - fBytes.size()) return false;
  fBytes.append(bytes, size);
  if (fFixedSize) return true;
  fEnds.push_back(uint32(fBytes.size()));
  fBytes.push_back('\0');
  return true;
}

bool PackedValues::Replace(int32 index, const char* bytes, size_t size) {
  assert(index >= 0 && index < Count());
  assert(!fFixedSize || size == fFixedSize);
  const std::string_view old = At(index);
  if (size > old.size() && size - old.size() > kMaxBytes - fBytes.size()) return false;
  const size_t start = Start(index);
  // `old` views the bytes overwritten here, so only its size may be used from now on.
  fBytes.replace(start, old.size(), bytes, size);
  if (fFixedSize) return true;
  // Every end from this value's on moves by the change in size.
  const uint32 grown = uint32(size), shrunk = uint32(old.size());
  for (size_t i = size_t(index); i < fEnds.size(); i++) fEnds[i] = fEnds[i] - shrunk + grown;
  return true;
}

void PackedValues::Remove(int32 index) {
  assert(index >= 0 && index < Count());
  const size_t start = Start(index);
  const size_t taken = At(index).size() + (fFixedSize ? 0 : 1);
  fBytes.erase(start, taken);
  if (fFixedSize) return;
  fEnds.erase(fEnds.begin() + index);
  // With ends 2 and 4, removing value 0 takes 3 bytes and leaves the single end 1.
  for (size_t i = size_t(index); i < fEnds.size(); i++) fEnds[i] -= uint32(taken);
}
