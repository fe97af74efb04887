// SPDX-License-Identifier: MIT
#include "platform/app/BMessage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A growable memory stream, to flatten into and unflatten from.
class MemoryIO : public BDataIO {
 public:
  // Write appends here and never moves readOffset, so a stream that was just flattened into can be
  // unflattened from its first byte without a rewind.
  std::string bytes;
  size_t readOffset = 0;
  ssize_t Read(void* buffer, size_t size) override {
    // Cuts the request to what is left. readOffset never passes bytes.size(), so the subtraction
    // can't wrap, and at the end Read returns 0 rather than an error.
    size = std::min(size, bytes.size() - readOffset);
    std::memcpy(buffer, bytes.data() + readOffset, size);
    readOffset += size;
    return ssize_t(size);
  }
  ssize_t Write(const void* buffer, size_t size) override {
    bytes.append(static_cast<const char*>(buffer), size);
    return ssize_t(size);
  }
};

// Builds the message that ExpectEveryType checks value by value, so the two must change together.
// It mixes repeated names, empty values and nesting two levels deep: "confdata" holds nested,
// which holds inner.
BMessage EveryType() {
  BMessage inner(four_char_code("innr"));
  inner.AddString("deep", "inside");
  BMessage nested(110);
  nested.AddRect("WindowFrame", BRect(30, 40, 495, 538));
  nested.AddMessage("inner", &inner);

  BMessage message(four_char_code("SAVE"));
  message.AddString("ServerHost", "smtp.example.org");
  // The empty string sits between two others on purpose: it must count as a value, or the third
  // host would slide from index 2 to 1.
  message.AddString("ServerHost", "");
  message.AddString("ServerHost", "mail.example.net");
  message.AddInt32("encoding", 3);
  message.AddInt32("encoding", -7);
  // The low 32 bits of -(2^40) are all zero, so a value cut to 32 bits anywhere on the way would
  // come back as 0.
  message.AddInt64("big", -(int64(1) << 40));
  message.AddBool("flag", true);
  message.AddBool("flag", false);
  message.AddFloat("ratio", 12.5f);
  message.AddRect("WindowFrame", BRect(30, 40, 495, 538));
  message.AddRect("WindowFrame", BRect());
  message.AddPoint("where", BPoint(-3.5f, 9));
  message.AddMessage("confdata", &nested);
  message.AddMessage("confdata", &inner);
  // The length is explicit because the data starts with a NUL, where a C string would already end.
  message.AddData("blob", B_RAW_TYPE, "\0\1\2\3", 4);
  message.AddData("blob", B_RAW_TYPE, nullptr, 0);
  message.AddData("type", B_MIME_TYPE, "text/plain", 10);
  message.AddData("custom", four_char_code("XYZW"), "any bytes", 9);
  return message;
}

// Runs on the built message and on its unflattened copy: a failure on the first points at adding
// or finding, one on the second alone at flattening.
void ExpectEveryType(const BMessage& m) {
  EXPECT_EQ(m.what, four_char_code("SAVE"));
  // Names are counted, not values: EveryType adds 18 values under 11 names.
  EXPECT_EQ(m.CountNames(B_ANY_TYPE), 11);
  EXPECT_STREQ(m.GetString("ServerHost"), "smtp.example.org");
  BString text;
  EXPECT_EQ(m.FindString("ServerHost", 1, &text), B_OK);
  EXPECT_EQ(text, "");
  EXPECT_EQ(m.FindString("ServerHost", 2, &text), B_OK);
  EXPECT_EQ(text, "mail.example.net");
  EXPECT_EQ(m.FindInt32("encoding", 1), -7);
  int64 big = 0;
  EXPECT_EQ(m.FindInt64("big", 0, &big), B_OK);
  EXPECT_EQ(big, -(int64(1) << 40));
  // Starts as the opposite of the expected value, so a FindBool that returns B_OK without writing
  // is noticed.
  bool flag = true;
  EXPECT_EQ(m.FindBool("flag", 1, &flag), B_OK);
  EXPECT_FALSE(flag);
  float ratio = 0;
  EXPECT_EQ(m.FindFloat("ratio", 0, &ratio), B_OK);
  EXPECT_EQ(ratio, 12.5f);
  BRect frame;
  EXPECT_EQ(m.FindRect("WindowFrame", &frame), B_OK);
  EXPECT_EQ(frame, BRect(30, 40, 495, 538));
  // frame still holds the first rectangle here, so the comparison with BRect() proves that the
  // second value overwrote it.
  EXPECT_EQ(m.FindRect("WindowFrame", 1, &frame), B_OK);
  EXPECT_EQ(frame, BRect());
  BPoint where;
  EXPECT_EQ(m.FindPoint("where", &where), B_OK);
  EXPECT_EQ(where, BPoint(-3.5f, 9));
  BMessage nested, inner;
  EXPECT_EQ(m.FindMessage("confdata", &nested), B_OK);
  EXPECT_EQ(nested.what, 110u);
  EXPECT_EQ(nested.FindMessage("inner", &inner), B_OK);
  EXPECT_STREQ(inner.GetString("deep"), "inside");
  const void* data;
  ssize_t size;
  EXPECT_EQ(m.FindData("blob", B_RAW_TYPE, 0, &data, &size), B_OK);
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), std::string("\0\1\2\3", 4));
  EXPECT_EQ(m.FindData("blob", B_RAW_TYPE, 1, &data, &size), B_OK);
  EXPECT_EQ(size, 0);
  // In a lookup B_ANY_TYPE matches a field of whatever type, here a custom one; AddData refuses it
  // as a type to store.
  EXPECT_EQ(m.FindData("custom", B_ANY_TYPE, 0, &data, &size), B_OK);
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), "any bytes");
}

TEST(BMessage, RoundTripsEveryTypeWithSeveralValuesAndNesting) {
  BMessage original = EveryType();
  ExpectEveryType(original);
  std::string flat = original.Flatten();
  EXPECT_EQ(ssize_t(flat.size()), original.FlattenedSize());

  BMessage copy;
  // An assertion, since the checks below mean nothing on a message that was not read; the original
  // is printed to help with the diagnosis.
  ASSERT_EQ(copy.Unflatten(flat.data(), ssize_t(flat.size())), B_OK) << original.ToString();
  ExpectEveryType(copy);
  // Comparing bytes also covers what ExpectEveryType does not look at, such as the "type" field
  // and the order of the fields.
  EXPECT_EQ(copy.Flatten(), flat);

  std::string buffer(flat.size(), '\0');
  // One byte too few must be refused, and the exact size on the next line must do: no spare room
  // is needed.
  EXPECT_EQ(original.Flatten(buffer.data(), ssize_t(buffer.size()) - 1), B_BUFFER_OVERFLOW);
  EXPECT_EQ(original.Flatten(buffer.data(), ssize_t(buffer.size())), B_OK);
  EXPECT_EQ(buffer, flat);

  MemoryIO stream;
  ssize_t written = 0;
  EXPECT_EQ(original.Flatten(&stream, &written), B_OK);
  EXPECT_EQ(written, ssize_t(flat.size()));
  BMessage fromStream;
  EXPECT_EQ(fromStream.Unflatten(&stream), B_OK);
  EXPECT_EQ(fromStream.Flatten(), flat);
}

TEST(BMessage, FindFailsWithoutTouchingTheOutput) {
  BMessage m = EveryType();
  struct Case {
    const char* name;
    int32 index;
    status_t expected;
  } cases[] = {
      {"missing", 0, B_NAME_NOT_FOUND}, {"ServerHost", 0, B_BAD_TYPE}, {"encoding", 2, B_BAD_INDEX},
      {"encoding", -1, B_BAD_INDEX},    {nullptr, 0, B_BAD_VALUE},
  };
  // "encoding" holds two values, so index 2 is the first one past the end. "ServerHost" exists but
  // holds strings, which gives a different error from a missing name.
  for (const Case& c : cases) {
    int32 value = 42;
    EXPECT_EQ(m.FindInt32(c.name, c.index, &value), c.expected) << (c.name ? c.name : "null");
    EXPECT_EQ(value, 42);
  }
  // The short form has no status to return: a missing field reads as 0, just like a stored 0.
  EXPECT_EQ(m.FindInt32("missing"), 0);
  EXPECT_STREQ(m.GetString("missing", "fallback"), "fallback");
  BMessage untouched(7);
  EXPECT_EQ(m.FindMessage("encoding", &untouched), B_BAD_TYPE);
  EXPECT_EQ(untouched.what, 7u);
}

TEST(BMessage, AddRefusesBadValuesAndMixedTypes) {
  BMessage m;
  EXPECT_EQ(m.AddInt32("n", 1), B_OK);
  EXPECT_EQ(m.AddString("n", "text"), B_BAD_TYPE);
  EXPECT_EQ(m.AddString(nullptr, "text"), B_BAD_VALUE);
  EXPECT_EQ(m.AddString("s", static_cast<const char*>(nullptr)), B_BAD_VALUE);
  EXPECT_EQ(m.AddMessage("m", nullptr), B_BAD_VALUE);
  // A fixed-size type must come with its exact size: 3 bytes can't be an int32.
  EXPECT_EQ(m.AddData("d", B_INT32_TYPE, "abc", 3), B_BAD_VALUE);
  EXPECT_EQ(m.AddData("d", B_MESSAGE_TYPE, "garbage!", 8), B_BAD_VALUE);
  EXPECT_EQ(m.AddData("d", B_STRING_TYPE, "a\0b", 3), B_BAD_VALUE);
  EXPECT_EQ(m.AddData("d", B_ANY_TYPE, "x", 1), B_BAD_TYPE);
  EXPECT_EQ(m.AddData("d", B_RAW_TYPE, "x", -1), B_BAD_VALUE);
  // Just "n" from the first call is there: a refused Add must not leave an empty field behind
  // under its name.
  EXPECT_EQ(m.CountNames(B_ANY_TYPE), 1);

  EXPECT_EQ(m.AddData("s", B_STRING_TYPE, "text", 5), B_OK);  // its NUL is dropped
  EXPECT_STREQ(m.GetString("s"), "text");
}

TEST(BMessage, ReplaceRemoveAndInfo) {
  BMessage m;
  m.AddString("nick", "a");
  m.AddString("nick", "b");
  m.AddInt32("port", 25);
  m.AddString("host", "h");

  EXPECT_EQ(m.ReplaceString("nick", 1, "B"), B_OK);
  // With two values, index 2 is one past the end: a replace never appends.
  EXPECT_EQ(m.ReplaceString("nick", 2, "C"), B_BAD_INDEX);
  EXPECT_EQ(m.ReplaceInt32("nick", 0), B_BAD_TYPE);
  EXPECT_EQ(m.ReplaceRect("frame", BRect()), B_NAME_NOT_FOUND);
  EXPECT_EQ(m.ReplaceInt32("port", 587), B_OK);
  EXPECT_EQ(m.FindInt32("port"), 587);

  type_code type;
  int32 count;
  EXPECT_EQ(m.GetInfo("nick", &type, &count), B_OK);
  EXPECT_EQ(type, B_STRING_TYPE);
  EXPECT_EQ(count, 2);
  // Removing index 0 moves the later values down, so "B" goes from index 1 to 0 and the next
  // removal uses index 0 again.
  EXPECT_EQ(m.RemoveData("nick", 0), B_OK);
  EXPECT_STREQ(m.GetString("nick"), "B");
  EXPECT_EQ(m.RemoveData("nick", 0), B_OK);  // the last value takes the field
  EXPECT_FALSE(m.HasField("nick"));
  EXPECT_EQ(m.RemoveName("nick"), B_NAME_NOT_FOUND);

  const char* name;
  // Fields keep the order in which they were added: with "nick" gone, "port" is 0 and "host" is 1.
  EXPECT_EQ(m.GetInfo(B_ANY_TYPE, 1, &name, &type, &count), B_OK);
  EXPECT_STREQ(name, "host");
  // With a type given, the index counts the fields of that type alone, so "host" is now 0. Past
  // the last one the error is B_BAD_INDEX; with no field of the type at all it is B_BAD_TYPE.
  EXPECT_EQ(m.GetInfo(B_STRING_TYPE, 0, &name, &type), B_OK);
  EXPECT_STREQ(name, "host");
  EXPECT_EQ(m.GetInfo(B_STRING_TYPE, 1, &name, &type), B_BAD_INDEX);
  EXPECT_EQ(m.GetInfo(B_RECT_TYPE, 0, &name, &type), B_BAD_TYPE);
  EXPECT_EQ(m.CountNames(B_INT32_TYPE), 1);

  EXPECT_EQ(m.RemoveName("port"), B_OK);
  EXPECT_EQ(m.FindInt32("port"), 0);
  EXPECT_STREQ(m.GetString("host"), "h");  // lookups still right after a removal
  m.MakeEmpty();
  EXPECT_TRUE(m.IsEmpty());
}

TEST(BMessage, CopiesAreIndependentAndMovedFromIsEmpty) {
  BMessage original(5);
  original.AddString("s", "one");
  BMessage copy(original);
  BMessage assigned;
  assigned = original;
  // The change comes after both copies were made, so storage shared between them would show "two"
  // in the copies.
  original.ReplaceString("s", "two");
  EXPECT_STREQ(copy.GetString("s"), "one");
  EXPECT_STREQ(assigned.GetString("s"), "one");

  BMessage moved(std::move(original));
  EXPECT_STREQ(moved.GetString("s"), "two");
  EXPECT_TRUE(original.IsEmpty());  // a moved-from message is empty and usable
  EXPECT_EQ(original.what, 0u);
  EXPECT_EQ(original.AddInt32("n", 1), B_OK);
  EXPECT_EQ(original.FindInt32("n"), 1);

  // The target already holds "one" and must drop it; the what code 5 has travelled through both
  // moves.
  assigned = std::move(moved);
  EXPECT_STREQ(assigned.GetString("s"), "two");
  EXPECT_EQ(assigned.what, 5u);
}

}  // namespace
