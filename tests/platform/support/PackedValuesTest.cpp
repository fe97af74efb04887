// SPDX-License-Identifier: MIT
#include "platform/support/PackedValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// Checks a packed list of byte strings against plain vectors. Start fills a list, a table row
// edits it, and Read copies the values out by index so that content, order and count are compared
// in one step. A second test does the same on a large scale, with values that contain NULs.
Values Read(const PackedValues& packed) {
  Values values;
  for (int32 i = 0; i < packed.Count(); i++) values.emplace_back(packed.At(i));
  return values;
}

// Each step applied to a list that starts as {"one", "", "three", "four"}
// (or, of fixed size 4, {"1111", "2222", "3333", "4444"}).
struct EditCase {
  const char* what;
  size_t fixedSize;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*edit)(PackedValues&);
  Values after;
};

PackedValues Start(size_t fixedSize) {
  PackedValues packed(fixedSize);
  const Values start =
      fixedSize ? Values{"1111", "2222", "3333", "4444"} : Values{"one", "", "three", "four"};
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  for (const std::string& value : start) EXPECT_TRUE(packed.Append(value.data(), value.size()));
  return packed;
}

TEST(PackedValues, EditsKeepEveryOtherValueInPlaceAndOrder) {
  const EditCase cases[] = {
      {"nothing", 0, [](PackedValues&) {}, {"one", "", "three", "four"}},
      {"a longer first",
       0,
       [](PackedValues& p) { p.Replace(0, "the first", 9); },
       {"the first", "", "three", "four"}},
      {"a shorter middle", 0, [](PackedValues& p) { p.Replace(2, "3", 1); }, {"one", "", "3", "four"}},
      {"an empty one filled",
       0,
       [](PackedValues& p) { p.Replace(1, "two", 3); },
       {"one", "two", "three", "four"}},
      {"the last emptied", 0, [](PackedValues& p) { p.Replace(3, "", 0); }, {"one", "", "three", ""}},
      {"the first removed", 0, [](PackedValues& p) { p.Remove(0); }, {"", "three", "four"}},
      {"an empty one removed", 0, [](PackedValues& p) { p.Remove(1); }, {"one", "three", "four"}},
      {"the last removed, one added",
       0,
       [](PackedValues& p) {
         // The new value must take index 3, which the removal has just freed.
         p.Remove(3);
         p.Append("five", 4);
       },
       {"one", "", "three", "five"}},
      {"all removed",
       0,
       [](PackedValues& p) {
         while (!p.IsEmpty()) p.Remove(0);
       },
       {}},
      {"fixed: a middle one replaced",
       4,
       [](PackedValues& p) { p.Replace(1, "abcd", 4); },
       {"1111", "abcd", "3333", "4444"}},
      {"fixed: the first and the last removed",
       4,
       [](PackedValues& p) {
         p.Remove(0);
         // Indexes close up after a removal: with "1111" gone, index 2 is "4444", the former index
         // 3.
         p.Remove(2);
       },
       {"2222", "3333"}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    PackedValues packed = Start(c.fixedSize);
    c.edit(packed);
    EXPECT_EQ(Read(packed), c.after);
    // ValueBytes counts the values alone, not the NULs after them: the untouched list gives 3 + 0
    // + 5 + 4 = 12.
    size_t bytes = 0;
    for (const std::string& value : c.after) bytes += value.size();
    EXPECT_EQ(packed.ValueBytes(), bytes);
    // A value of its own size is followed by a NUL: it reads as C text.
    for (int32 i = 0; c.fixedSize == 0 && i < packed.Count(); i++) {
      // None of these values contains a NUL, so strlen stops at size() only if the terminator
      // follows directly. An empty value needs one too. Lists of fixed size are left out by the
      // loop condition.
      EXPECT_EQ(std::strlen(packed.At(i).data()), packed.At(i).size());
    }
  }
}

TEST(PackedValues, ManyValuesKeepTheirBytesNulsIncluded) {
  PackedValues packed;
  packed.Reserve(100000, 0);
  for (int i = 0; i < 100000; i++) {
    // The length is given because a string built from the literal alone would end at its leading
    // NUL and be empty.
    const std::string value = i % 1000 == 0 ? std::string("\0x\0", 3) : "value " + std::to_string(i);
    ASSERT_TRUE(packed.Append(value.data(), value.size()));
  }
  // Reserve must add no values of its own, or the count would be higher.
  ASSERT_EQ(packed.Count(), 100000);
  EXPECT_EQ(packed.At(0), std::string_view("\0x\0", 3));
  EXPECT_EQ(packed.At(99999), "value 99999");
  EXPECT_EQ(packed.At(54321), "value 54321");
  // Later values move down by one, so index 54321 now holds "value 54322" and the last index is
  // 99998.
  packed.Remove(54321);
  EXPECT_EQ(packed.At(54321), "value 54322");
  EXPECT_EQ(packed.At(99998), "value 99999");
}

}  // namespace
