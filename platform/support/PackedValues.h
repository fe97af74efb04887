// SPDX-License-Identifier: MIT
// A list of byte strings kept end to end in one buffer, with one offset
// per value: a list of ninety thousand short strings takes their bytes and
// four more each, not an allocation each. Values of a fixed size take no
// offset at all. A variable-size value is followed by a NUL (not counted
// in its size), so a text value can be read in place as a C string.
//
// A value's bytes stay where they are until the list changes. Changing a
// value other than the last, or removing one, moves every later value:
// the list is made for values added in turn and read many times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/support/SupportDefs.h"

class PackedValues {
 public:
  // The most bytes the buffer holds: the values and their NULs.
  static constexpr size_t kMaxBytes = UINT32_MAX;

  // `fixedSize`: every value has exactly that many bytes; 0: each value
  // has its own size (and a NUL after it).
  explicit PackedValues(size_t fixedSize = 0) : fFixedSize(fixedSize) {}

  int32 Count() const;
  bool IsEmpty() const { return Count() == 0; }
  // Value `index`, which must be below Count(); the bytes stay the list's.
  std::string_view At(int32 index) const;
  // The sum of the values' sizes (NULs not counted).
  size_t ValueBytes() const;

  // Makes room for `values` more values of `bytes` bytes in all, so that
  // adding them allocates nothing more.
  void Reserve(size_t values, size_t bytes);
  // Adds a value after the last. `size` must be the fixed size when there
  // is one. False, and nothing added, when the buffer would pass kMaxBytes.
  bool Append(const char* bytes, size_t size);
  // Replaces value `index` (below Count()); false as Append.
  bool Replace(int32 index, const char* bytes, size_t size);
  // Removes value `index` (below Count()).
  void Remove(int32 index);

 private:
  // Where value `index` starts in fBytes.
  size_t Start(int32 index) const;

  std::string fBytes;
  // For variable sizes: where each value ends (its NUL's place).
  std::vector<uint32> fEnds;
  size_t fFixedSize;
};
