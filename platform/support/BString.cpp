// SPDX-License-Identifier: MIT
#include "platform/support/BString.h"

#include <strings.h>
#include <algorithm>
#include <cstring>

namespace {

// Callers pass 0 as low and a high that is not negative, so the result can be cast to size_t.
int32 Clamp(int32 value, int32 low, int32 high) { return std::max(low, std::min(value, high)); }

// Length of the UTF-8 sequence that starts with lead, 1 for a stray byte.
int32 SequenceLength(unsigned char lead) {
  // The mask keeps the length bits of the lead byte: 0xC3 & 0xE0 is 0xC0, so 2 bytes. A
  // continuation byte such as 0x82 matches no case and counts as 1.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Offset just past the character that starts at pos. A sequence cut short
// by the end, or with a bad continuation byte, counts as one byte.
size_t NextChar(const std::string& s, size_t pos) {
  // Needs pos < s.size(). The result is at least pos + 1, so loops over it end. For the bytes E2
  // 82 41 the lead promises 3, but 41 is no continuation byte, so E2 counts alone, then 82, then
  // 41.
  size_t next = pos + size_t(SequenceLength(static_cast<unsigned char>(s[pos])));
  if (next > s.size()) return pos + 1;
  for (size_t k = pos + 1; k < next; k++)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return pos + 1;
  return next;
}

}  // namespace

BString::BString(const char* text) : fData(text ? text : "") {}

BString::BString(const char* text, int32 maxLength) { SetTo(text, maxLength); }

BString& BString::operator=(const char* text) { return SetTo(text); }

BString& BString::SetTo(const char* text) {
  fData = text ? text : "";
  return *this;
}

BString& BString::SetTo(const char* text, int32 maxLength) {
  fData.clear();
  // strnlen stops at maxLength, so the text needs no NUL when it is at least that long.
  if (text && maxLength > 0) fData.assign(text, strnlen(text, size_t(maxLength)));
  return *this;
}

BString& BString::Append(const char* text) {
  if (text) fData += text;
  return *this;
}

BString& BString::Append(const char* text, int32 length) {
  if (text && length > 0) fData.append(text, strnlen(text, size_t(length)));
  return *this;
}

BString& BString::Append(char c, int32 count) {
  if (count > 0) fData.append(size_t(count), c);
  return *this;
}

BString& BString::Prepend(const char* text) {
  if (text) fData.insert(0, text);
  return *this;
}

BString& BString::operator<<(int32 value) {
  fData += std::to_string(value);
  return *this;
}
BString& BString::operator<<(uint32 value) {
  fData += std::to_string(value);
  return *this;
}
BString& BString::operator<<(int64 value) {
  fData += std::to_string(value);
  return *this;
}

int32 BString::FindFirst(const char* text, int32 fromOffset) const {
  // An offset equal to Length() is allowed, so an empty text is found there; a bad offset gives -1
  // instead of being clamped.
  if (!text || fromOffset < 0 || fromOffset > Length()) return -1;
  size_t pos = fData.find(text, size_t(fromOffset));
  return pos == std::string::npos ? -1 : int32(pos);
}

int32 BString::FindFirst(char c, int32 fromOffset) const {
  if (fromOffset < 0 || fromOffset > Length()) return -1;
  size_t pos = fData.find(c, size_t(fromOffset));
  return pos == std::string::npos ? -1 : int32(pos);
}

BString& BString::ReplaceAll(const char* oldText, const char* newText, int32 fromOffset) {
  // An empty oldText would match at every position without moving pos, and the loop below would
  // never end.
  if (!oldText || !*oldText) return *this;
  if (!newText) newText = "";
  const size_t oldLength = strlen(oldText);
  const size_t newLength = strlen(newText);
  // The result is built apart while fData stays unchanged, so oldText and newText may point into
  // this string. Replacing "aa" by "b" in "aaa" matches at 0, goes on at 2 and copies the tail
  // "a", giving "ba".
  size_t pos = size_t(Clamp(fromOffset, 0, Length()));
  std::string result = fData.substr(0, pos);
  result.reserve(fData.size());
  while (true) {
    size_t match = fData.find(oldText, pos, oldLength);
    if (match == std::string::npos) break;
    result.append(fData, pos, match - pos);
    result.append(newText, newLength);
    pos = match + oldLength;
  }
  result.append(fData, pos, std::string::npos);
  fData.swap(result);
  return *this;
}

BString& BString::ReplaceAll(char oldChar, char newChar, int32 fromOffset) {
  std::replace(fData.begin() + Clamp(fromOffset, 0, Length()), fData.end(), oldChar, newChar);
  return *this;
}

// A single pass: removing "ab" from "aabb" leaves "ab", which is not scanned again.
BString& BString::RemoveAll(const char* text) { return ReplaceAll(text, ""); }

BString& BString::RemoveAll(char c) {
  fData.erase(std::remove(fData.begin(), fData.end(), c), fData.end());
  return *this;
}

BString& BString::Remove(int32 offset, int32 length) {
  offset = Clamp(offset, 0, Length());
  // Offset is clamped first so that this upper bound is not negative. Remove(3, 10) on "hello"
  // cuts length to 2 and leaves "hel".
  length = Clamp(length, 0, Length() - offset);
  fData.erase(size_t(offset), size_t(length));
  return *this;
}

BString& BString::Truncate(int32 newLength) {
  if (newLength >= 0 && newLength < Length()) fData.resize(size_t(newLength));
  return *this;
}

char* BString::LockBuffer(int32 maxLength) {
  // Grows only; a smaller maxLength leaves the text and its length as they are.
  if (maxLength > Length()) fData.resize(size_t(maxLength));
  return fData.data();
}

BString& BString::UnlockBuffer(int32 length) {
  // Bounded by the current size, in case the caller filled the buffer without a NUL.
  if (length < 0) length = int32(strnlen(fData.data(), fData.size()));
  fData.resize(size_t(std::min(length, Length())));
  return *this;
}

BString& BString::CopyInto(BString& into, int32 offset, int32 length) const {
  offset = Clamp(offset, 0, Length());
  length = Clamp(length, 0, Length() - offset);
  // substr makes a temporary, so into may be this same string.
  into.fData = fData.substr(size_t(offset), size_t(length));
  return into;
}

// strcmp stops at the first NUL, whereas operator== between two BStrings compares all bytes, so
// the two can disagree on strings with a NUL inside.
int BString::Compare(const BString& other) const { return strcmp(String(), other.String()); }
int BString::Compare(const char* other) const { return strcmp(String(), other ? other : ""); }
int BString::Compare(const char* other, int32 length) const {
  // A negative length cast to size_t would become huge, so it compares as equal, like 0.
  return length <= 0 ? 0 : strncmp(String(), other ? other : "", size_t(length));
}
int BString::ICompare(const char* other) const { return strcasecmp(String(), other ? other : ""); }
int BString::ICompare(const char* other, int32 length) const {
  return length <= 0 ? 0 : strncasecmp(String(), other ? other : "", size_t(length));
}

bool BString::StartsWith(const char* prefix) const {
  // When the string is shorter than prefix, compare sees only the shorter text and returns
  // nonzero.
  return prefix && fData.compare(0, strlen(prefix), prefix) == 0;
}

bool BString::IStartsWith(const char* prefix) const {
  if (!prefix) return false;
  const size_t n = strlen(prefix);
  return fData.size() >= n && strncasecmp(fData.data(), prefix, n) == 0;
}

int32 BString::CountChars() const {
  int32 count = 0;
  for (size_t pos = 0; pos < fData.size(); pos = NextChar(fData, pos)) count++;
  return count;
}

BString& BString::TruncateChars(int32 count) {
  size_t pos = 0;
  // A count of 0 or less leaves pos at 0 and empties the string. For C3 A9 62 and count 1, pos
  // becomes 2 and both bytes of the first character stay.
  for (int32 i = 0; i < count && pos < fData.size(); i++) pos = NextChar(fData, pos);
  fData.resize(pos);
  return *this;
}

BString operator+(const BString& a, const char* b) {
  BString r(a);
  return r.Append(b);
}
BString operator+(const BString& a, const BString& b) {
  BString r(a);
  return r.Append(b);
}
