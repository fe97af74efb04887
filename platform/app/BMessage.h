// SPDX-License-Identifier: MIT
// A keyed message: a 32-bit command code (`what`) and named, typed fields,
// each holding one or more values of its type, in the order they were
// added. Messages copy by value and flatten to bytes for files and drags.
// In memory a field keeps its values end to end in one buffer (no
// allocation per value), so a field of many short strings, such as a
// settings file's long server list, takes little more than its bytes;
// and copies share the values until one of them changes, so a copy costs
// the same whatever the message holds. Copies may live on other threads;
// one message is used by one thread at a time.
//
// Flattened format (ours, version 1; all integers little-endian):
//   magic "VMSG" (4 bytes), version (uint32), what (uint32),
//   field count (uint32), then per field:
//     name length (uint32) and name bytes (no NUL), type (uint32),
//     value count (uint32), then per value: size (uint32) and bytes.
//   Strings are stored without their NUL, rects as four floats, points as
//   two floats, bools as one byte (0 or 1), int32 and float as 4 bytes,
//   int64 as 8, messages as their own flattened form.
// Unflatten checks every length against the bytes that remain, limits
// nesting depth and the total size, and fails cleanly on anything else:
// a wrong version, a value of the wrong size for its type, a string with a
// NUL inside, a field without values or a name used twice, trailing bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/support/BDataIO.h"
#include "platform/support/BPoint.h"
#include "platform/support/BRect.h"
#include "platform/support/BString.h"
#include "platform/support/TypeCodes.h"

class BMessage {
 public:
  // Bounds that Unflatten enforces on untrusted input.
  static constexpr size_t kMaxFlattenedSize = 64 * 1024 * 1024;
  static constexpr int kMaxNesting = 32;

  uint32 what = 0;

  BMessage();
  explicit BMessage(uint32 what);
  BMessage(const BMessage& other);
  BMessage& operator=(const BMessage& other);
  BMessage(BMessage&& other) noexcept;
  BMessage& operator=(BMessage&& other) noexcept;
  ~BMessage();

  // Adding appends a value to the field `name`, creating the field. Adding
  // a value of another type to an existing field fails with B_BAD_TYPE.
  // Null names or values give B_BAD_VALUE. A field whose values would pass
  // 4 GiB in all takes no more: B_NO_MEMORY.
  status_t AddString(const char* name, const char* value);
  status_t AddString(const char* name, const BString& value);
  status_t AddInt32(const char* name, int32 value);
  status_t AddInt64(const char* name, int64 value);
  status_t AddBool(const char* name, bool value);
  status_t AddFloat(const char* name, float value);
  status_t AddRect(const char* name, BRect value);
  status_t AddPoint(const char* name, BPoint value);
  // B_BAD_VALUE when the result would nest deeper than kMaxNesting.
  status_t AddMessage(const char* name, const BMessage* value);
  // Adds raw bytes of `type`. Values of the fixed-size types above must
  // have their size; B_MESSAGE_TYPE bytes must be a flattened message;
  // B_STRING_TYPE bytes are text (one trailing NUL is dropped, a NUL
  // inside is B_BAD_VALUE). B_ANY_TYPE is B_BAD_TYPE. A single value
  // larger than kMaxFlattenedSize is B_BAD_VALUE.
  status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes);

  // Finding reads value `index` of the field: B_NAME_NOT_FOUND when there
  // is no such field, B_BAD_TYPE for another type, B_BAD_INDEX past the
  // last value. On failure the output is left unchanged.
  // The const char* of FindString stays valid until the message changes.
  status_t FindString(const char* name, int32 index, const char** value) const;
  status_t FindString(const char* name, const char** value) const;
  status_t FindString(const char* name, int32 index, BString* value) const;
  status_t FindString(const char* name, BString* value) const;
  status_t FindInt32(const char* name, int32 index, int32* value) const;
  status_t FindInt32(const char* name, int32* value) const;
  status_t FindInt64(const char* name, int32 index, int64* value) const;
  status_t FindBool(const char* name, int32 index, bool* value) const;
  status_t FindBool(const char* name, bool* value) const;
  status_t FindFloat(const char* name, int32 index, float* value) const;
  status_t FindRect(const char* name, int32 index, BRect* value) const;
  status_t FindRect(const char* name, BRect* value) const;
  status_t FindPoint(const char* name, int32 index, BPoint* value) const;
  status_t FindPoint(const char* name, BPoint* value) const;
  status_t FindMessage(const char* name, int32 index, BMessage* value) const;
  status_t FindMessage(const char* name, BMessage* value) const;
  // The bytes stay owned by the message and valid until it changes. A
  // string's size excludes its NUL (which follows the bytes). B_ANY_TYPE
  // matches a field of any type.
  status_t FindData(const char* name, type_code type, int32 index, const void** data,
                    ssize_t* numBytes) const;

  // Value-returning forms: the value, or 0 (false, "") when it is missing.
  int32 FindInt32(const char* name, int32 index = 0) const;
  const char* GetString(const char* name, const char* defaultValue = "") const;

  // Replacing overwrites value `index` of an existing field (errors as
  // Find; B_NO_MEMORY as for adding).
  status_t ReplaceString(const char* name, int32 index, const char* value);
  status_t ReplaceString(const char* name, const char* value);
  status_t ReplaceInt32(const char* name, int32 index, int32 value);
  status_t ReplaceInt32(const char* name, int32 value);
  status_t ReplaceBool(const char* name, bool value);
  status_t ReplaceRect(const char* name, int32 index, BRect value);
  status_t ReplaceRect(const char* name, BRect value);
  status_t ReplaceMessage(const char* name, const BMessage* value);

  // Removes value `index` of a field (the field goes when its last value
  // goes), or the whole field.
  status_t RemoveData(const char* name, int32 index = 0);
  status_t RemoveName(const char* name);
  void MakeEmpty();

  // The type and value count of a field; B_NAME_NOT_FOUND when absent.
  // Either output may be null.
  status_t GetInfo(const char* name, type_code* type, int32* count = nullptr) const;
  // The name, type and count of the index-th field of `type` (B_ANY_TYPE for
  // all), in the order fields were first added: B_BAD_TYPE when no field
  // has that type, B_BAD_INDEX past the last. The name stays valid until
  // the message changes.
  status_t GetInfo(type_code type, int32 index, const char** name, type_code* typeFound,
                   int32* count = nullptr) const;
  // Number of fields of `type` (B_ANY_TYPE counts all).
  int32 CountNames(type_code type) const;
  bool IsEmpty() const;
  bool HasField(const char* name) const { return GetInfo(name, nullptr) == B_OK; }

  // Flattening. FlattenedSize is exact; Flatten(buffer, size) fails with
  // B_BUFFER_OVERFLOW when size is too small. Unflatten replaces `what`
  // and every field; on any error (B_BAD_DATA for malformed input) the
  // message is left empty with what 0. A message larger than
  // kMaxFlattenedSize flattens but will not unflatten.
  ssize_t FlattenedSize() const;
  status_t Flatten(char* buffer, ssize_t size) const;
  status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
  std::string Flatten() const;
  status_t Unflatten(const char* buffer, ssize_t size);
  // Reads the stream to its end (at most kMaxFlattenedSize bytes).
  status_t Unflatten(BDataIO* stream);

  // Drag and drop: set by the platform on a message that a drop delivered.
  bool WasDropped() const { return fDropped; }
  BPoint DropPoint() const { return fDropPoint; }
  void SetDropped(BPoint where) {
    fDropped = true;
    fDropPoint = where;
  }

  // A readable dump of the message, for debugging and test failures.
  std::string ToString() const;
  void PrintToStream() const;

 private:
  struct Field;
  struct Data;

  const Field* FindField(const char* name, type_code type, status_t* status) const;
  status_t AddValue(const char* name, type_code type, const void* data, size_t size);
  status_t ValueAt(const char* name, type_code type, int32 index, std::string_view* value) const;
  status_t ReplaceValue(const char* name, type_code type, int32 index, const void* data, size_t size);
  Data& Mutable();

  // Shared with the message's copies until one of them changes (copy on
  // write): copying or posting a large message copies no values. Null
  // when the message is empty, as after a move.
  Data* fData = nullptr;
  bool fDropped = false;
  BPoint fDropPoint;
};
