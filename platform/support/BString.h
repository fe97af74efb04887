// SPDX-License-Identifier: MIT
// A byte string that the program treats as UTF-8 text.
//
// It holds any bytes except that String() is always NUL-terminated; a NUL
// inside the bytes ends the text as C functions see it. Lengths and offsets
// are in bytes unless a name says Chars (UTF-8 code points). Operations
// never fail: out-of-range offsets and counts are clamped.
#pragma once

#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

class BString {
 public:
  BString() = default;
  BString(const char* text);  // null gives an empty string
  BString(const char* text, int32 maxLength);
  BString(std::string_view text) : fData(text) {}
  BString(const BString&) = default;
  BString(BString&&) noexcept = default;
  BString& operator=(const BString&) = default;
  BString& operator=(BString&&) noexcept = default;
  BString& operator=(const char* text);

  // The text, NUL-terminated; valid until the string is next changed.
  const char* String() const { return fData.c_str(); }
  int32 Length() const { return int32(fData.size()); }
  bool IsEmpty() const { return fData.empty(); }
  const std::string& Std() const { return fData; }

  BString& SetTo(const char* text);
  BString& SetTo(const char* text, int32 maxLength);

  BString& Append(const char* text);
  BString& Append(const char* text, int32 length);
  BString& Append(const BString& text) {
    fData += text.fData;
    return *this;
  }
  BString& Append(char c, int32 count);
  BString& Prepend(const char* text);
  BString& operator+=(const char* text) { return Append(text); }
  BString& operator+=(const BString& text) { return Append(text); }
  BString& operator+=(char c) {
    fData += c;
    return *this;
  }
  BString& operator<<(const char* text) { return Append(text); }
  BString& operator<<(const BString& text) { return Append(text); }
  BString& operator<<(char c) {
    fData += c;
    return *this;
  }
  BString& operator<<(int32 value);
  BString& operator<<(uint32 value);
  BString& operator<<(int64 value);

  // Byte offset of the first occurrence at or after fromOffset, or -1.
  int32 FindFirst(const char* text, int32 fromOffset = 0) const;
  int32 FindFirst(char c, int32 fromOffset = 0) const;

  // Replaces every occurrence, scanning from fromOffset; each match is
  // replaced once and the scan goes on behind the replacement.
  BString& ReplaceAll(const char* oldText, const char* newText, int32 fromOffset = 0);
  BString& ReplaceAll(char oldChar, char newChar, int32 fromOffset = 0);
  BString& RemoveAll(const char* text);
  BString& RemoveAll(char c);
  // Removes length bytes from offset.
  BString& Remove(int32 offset, int32 length);
  // Keeps the first newLength bytes.
  BString& Truncate(int32 newLength);

  // Direct writing, for producers that know a bound of what they write:
  // LockBuffer returns the bytes, grown to at least maxLength (the new
  // bytes are zero), for the caller to overwrite; UnlockBuffer then sets
  // the length (length < 0: up to the first NUL), clamped to what was
  // locked. No other operation may run in between.
  char* LockBuffer(int32 maxLength);
  BString& UnlockBuffer(int32 length = -1);

  // Copies length bytes from offset into into; returns into.
  BString& CopyInto(BString& into, int32 offset, int32 length) const;

  // Byte-wise comparisons, as strcmp and strncmp.
  int Compare(const BString& other) const;
  int Compare(const char* other) const;
  int Compare(const char* other, int32 length) const;
  // ASCII case-insensitive comparisons, as strcasecmp and strncasecmp.
  int ICompare(const char* other) const;
  int ICompare(const char* other, int32 length) const;
  // True when the string starts with prefix, ignoring ASCII letter case.
  bool IStartsWith(const char* prefix) const;
  bool StartsWith(const char* prefix) const;

  // UTF-8 code points. A malformed byte counts as one character.
  int32 CountChars() const;
  // Keeps the first count characters; never cuts inside a character.
  BString& TruncateChars(int32 count);

  bool operator==(const BString& other) const { return fData == other.fData; }
  bool operator==(const char* other) const { return Compare(other) == 0; }
  bool operator!=(const BString& other) const { return !(*this == other); }
  bool operator!=(const char* other) const { return !(*this == other); }
  bool operator<(const BString& other) const { return fData < other.fData; }

 private:
  std::string fData;
};

BString operator+(const BString& a, const char* b);
BString operator+(const BString& a, const BString& b);
