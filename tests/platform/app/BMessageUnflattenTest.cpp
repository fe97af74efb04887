// SPDX-License-Identifier: MIT
// Unflatten meets untrusted bytes (settings files, drops): every malformed
// input must fail cleanly and leave the message empty.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/app/BMessage.h"

namespace {

// Writes flattened messages by hand, so that tests can lie in any field.
class Bytes {
 public:
  Bytes& Raw(std::string_view bytes) {
    fBytes += bytes;
    return *this;
  }
  // Writes the low byte first whatever the machine's own order is: 0x1234 becomes 34 12 00 00.
  Bytes& U32(uint32 value) {
    for (int i = 0; i < 4; i++) fBytes += char((value >> (8 * i)) & 0xff);
    return *this;
  }
  // Writes 16 bytes: the magic, the version, a what code and the number of fields. The count is
  // taken as given and not checked against the fields that follow, which is how a test makes it
  // lie.
  Bytes& Header(uint32 fieldCount, uint32 version = 1) {
    return Raw("VMSG").U32(version).U32(0x1234).U32(fieldCount);
  }
  // One field; each value is written with its true size.
  Bytes& Field(std::string_view name, type_code type, std::initializer_list<std::string> values) {
    // The name has its length in front and no NUL after it; then come the type, the number of
    // values, and each value behind its own size. Field("a", B_INT32_TYPE, {4 bytes}) takes 4 + 1
    // + 4 + 4 + 4 + 4 = 21 bytes.
    U32(uint32(name.size())).Raw(name).U32(type).U32(uint32(values.size()));
    for (const std::string& value : values) U32(uint32(value.size())).Raw(value);
    return *this;
  }
  const std::string& Str() const { return fBytes; }

 private:
  std::string fBytes;
};

std::string Int32Bytes(int32 value) { return std::string(reinterpret_cast<char*>(&value), 4); }

// A flattened message with `levels` messages nested inside it, written by
// hand (AddMessage refuses to build one nested too deep).
std::string Nested(int levels) {
  // Starts with the innermost message, an empty one of 16 bytes, and wraps it from the inside out.
  // Each level adds a header of 16 bytes and 21 bytes around the child, so Nested(1) is 53 bytes
  // long.
  std::string bytes = Bytes().Header(0).Str();
  for (int i = 0; i < levels; i++) bytes = Bytes().Header(1).Field("child", B_MESSAGE_TYPE, {bytes}).Str();
  return bytes;
}

status_t UnflattenInto(BMessage& message, const std::string& bytes) {
  return message.Unflatten(bytes.data(), ssize_t(bytes.size()));
}

// The message is filled first, so the checks show that a failed Unflatten also clears the old what
// code and fields instead of keeping them or leaving half of the new ones.
void ExpectRejected(const std::string& bytes, const std::string& label) {
  BMessage message(99);
  message.AddString("old", "content");
  EXPECT_EQ(UnflattenInto(message, bytes), B_BAD_DATA) << label;
  EXPECT_EQ(message.what, 0u) << label;
  EXPECT_TRUE(message.IsEmpty()) << label;
}

TEST(BMessageUnflatten, EveryTruncationOfAValidMessageFails) {
  BMessage inner(3);
  inner.AddString("s", "text");
  inner.AddRect("r", BRect(1, 2, 3, 4));
  BMessage outer(4);
  outer.AddMessage("m", &inner);
  outer.AddInt32("n", 1);
  outer.AddInt32("n", 2);
  outer.AddData("raw", B_RAW_TYPE, "xyz", 3);
  std::string flat = outer.Flatten();

  BMessage whole;
  ASSERT_EQ(UnflattenInto(whole, flat), B_OK);
  // Goes from no bytes at all to one byte short, so the cut falls inside each kind of length, name
  // and value, nested ones included.
  for (size_t length = 0; length < flat.size(); length++)
    ExpectRejected(flat.substr(0, length), "truncated at " + std::to_string(length));
  // The opposite case: a complete message must use up its input to the last byte.
  ExpectRejected(flat + '\0', "one trailing byte");
}

TEST(BMessageUnflatten, MalformedInputsFail) {
  const std::string int32Value = Int32Bytes(5);
  struct Case {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"bad magic", Bytes().Raw("VMSX").U32(1).U32(0).U32(0).Str()},
      {"unknown version", Bytes().Header(0, 2).Str()},
      {"huge field count", Bytes().Header(0xffffffff).Str()},
      {"field count above the bytes", Bytes().Header(2).Field("a", B_INT32_TYPE, {int32Value}).Str()},
      {"huge name length", Bytes().Header(1).U32(0xfffffff0).Str()},
      {"huge value count", Bytes().Header(1).U32(1).Raw("a").U32(B_RAW_TYPE).U32(0x7fffffff).U32(0).Str()},
      {"huge value size", Bytes().Header(1).U32(1).Raw("a").U32(B_RAW_TYPE).U32(1).U32(0xffffffff).Str()},
      {"field without values", Bytes().Header(1).Field("a", B_RAW_TYPE, {}).Str()},
      {"name used twice",
       Bytes().Header(2).Field("a", B_INT32_TYPE, {int32Value}).Field("a", B_INT32_TYPE, {int32Value}).Str()},
      {"NUL in a name", Bytes().Header(1).Field(std::string("a\0b", 3), B_RAW_TYPE, {"x"}).Str()},
      {"NUL in a string", Bytes().Header(1).Field("s", B_STRING_TYPE, {std::string("a\0", 2)}).Str()},
      {"int32 of 3 bytes", Bytes().Header(1).Field("n", B_INT32_TYPE, {"abc"}).Str()},
      {"rect of 12 bytes", Bytes().Header(1).Field("r", B_RECT_TYPE, {std::string(12, 'x')}).Str()},
      {"bool of value 2", Bytes().Header(1).Field("b", B_BOOL_TYPE, {"\2"}).Str()},
      {"field of any type", Bytes().Header(1).Field("x", B_ANY_TYPE, {"x"}).Str()},
      {"nested garbage", Bytes().Header(1).Field("m", B_MESSAGE_TYPE, {"not a message"}).Str()},
      {"nested with trailing byte", Bytes().Header(1).Field("m", B_MESSAGE_TYPE, {Nested(0) + "x"}).Str()},
      {"nested too deep", Nested(BMessage::kMaxNesting + 1)},
  };
  for (const Case& c : cases) ExpectRejected(c.bytes, c.label);

  // The limit itself is still accepted. Putting that message into another would make it one level
  // deeper than allowed, so AddMessage must refuse what Unflatten could not read back.
  BMessage deepest;
  EXPECT_EQ(UnflattenInto(deepest, Nested(BMessage::kMaxNesting)), B_OK);
  BMessage container;
  EXPECT_EQ(container.AddMessage("child", &deepest), B_BAD_VALUE);
  BMessage wellFormed;
  // The counterpart of the cases above: the same helpers with no lie in them give a readable
  // message, so the rejections come from the altered part.
  EXPECT_EQ(UnflattenInto(wellFormed, Bytes().Header(1).Field("n", B_INT32_TYPE, {int32Value}).Str()), B_OK);
  EXPECT_EQ(wellFormed.FindInt32("n"), 5);
}

TEST(BMessageUnflatten, InputAboveTheSizeLimitFails) {
  std::string huge = Nested(0);
  // One byte above the limit; resize fills up with NULs behind a valid empty message.
  huge.resize(BMessage::kMaxFlattenedSize + 1);
  ExpectRejected(huge, "above the size limit");
}

}  // namespace
