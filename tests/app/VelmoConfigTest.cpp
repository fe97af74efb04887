// SPDX-License-Identifier: MIT
#include "app/Velmo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "config/ConfigWindow.h"
#include "tests/support/TempHome.h"
#include "tests/support/UnwritableFolder.h"

namespace fs = std::filesystem;

namespace {

// Path below the temporary home. The tests put a file here before they construct a Velmo, whose
// constructor loads it and whose destructor saves it again. That is why a TempHome is declared
// ahead of the Velmo, and why many tests close an inner scope before they read the file back.
const char kSettings[] = ".config/Velmo.cf";
// Where the bytes of a settings file that could not be loaded are expected afterwards.
const char kDamaged[] = ".config/Velmo.cf.damaged";
constexpr BRect kDefaultFrame(30, 40, 495, 538);

// Builds the three server lists, which belong together by index: WithServers(2) holds nick0,
// smtp0.example.org, 25 and nick1, smtp1.example.org, 26. Frame, encoding and the two switches are
// left out on purpose, so a start has to fill them in unless the test adds them. With a count of 0
// just the command code is set.
BMessage WithServers(int count) {
  BMessage message(MSG_SETTINGS);
  for (int i = 0; i < count; i++) {
    std::string n = std::to_string(i);
    message.AddString(kServerNickKey.name, ("nick" + n).c_str());
    message.AddString(kServerHostKey.name, ("smtp" + n + ".example.org").c_str());
    message.AddInt32(kServerPortKey.name, 25 + i);
  }
  return message;
}

// Decodes what is on disk, not what a running Velmo holds, so it shows the result of a save. A
// file that does not decode fails the test but does not end it.
BMessage Stored(const TempHome& temp) {
  std::string bytes = temp.ReadFile(kSettings);
  BMessage message;
  EXPECT_EQ(message.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK)
      << "settings file of " << bytes.size() << " bytes";
  return message;
}

BRect Frame(const BMessage& message) {
  BRect frame;
  EXPECT_EQ(message.FindRect(kWindowFrameKey.name, &frame), B_OK);
  return frame;
}

// Each output variable starts at a value other than the expected one, so a lookup that leaves it
// untouched cannot pass as the default.
void ExpectDefaults(const BMessage& config) {
  EXPECT_EQ(config.what, MSG_SETTINGS);
  EXPECT_EQ(Frame(config), kDefaultFrame);
  int32 encoding = -1;
  EXPECT_EQ(config.FindInt32(kEncodingKey.name, &encoding), B_OK);
  EXPECT_EQ(encoding, 10) << "UTF-8";
  bool keep = false;
  EXPECT_EQ(config.FindBool(kKeepSentCopyKey.name, &keep), B_OK);
  EXPECT_TRUE(keep) << "copies of sent mail are kept";
  bool queue = true;
  EXPECT_EQ(config.FindBool(kQueueWhenUnreachableKey.name, &queue), B_OK);
  EXPECT_FALSE(queue) << "a send that fails is not queued";
  EXPECT_FALSE(config.HasField(kServerNickKey.name));
  // Frame, encoding and the two switches make four. The count also rules out leftover host or port
  // lists, which the nickname check above would miss.
  EXPECT_EQ(config.CountNames(B_ANY_TYPE), 4);
}

TEST(VelmoSettings, FirstStartGivesTheDefaultsAndCreatesTheFileAtExit) {
  TempHome temp;
  {
    Velmo velmo;
    ExpectDefaults(velmo.Config());
    // Loading defaults must not write anything; the file appears when the scope below ends and the
    // destructor saves.
    EXPECT_FALSE(fs::exists(temp.Home() + "/" + kSettings));
  }
  ExpectDefaults(Stored(temp));
}

// A file that lacks one of the fields, or holds it with another type,
// gets just that default; everything else stays as stored. A file of a
// Velmo older than the sent folder has no KeepSentCopy: it keeps copies;
// one older than the queue has no QueueWhenUnreachable: it queues nothing.
TEST(VelmoSettings, AMissingFieldGetsJustItsDefault) {
  // The last two members default to the program's own defaults, so a case names them just when it
  // stores a switch, well typed or not.
  struct MissingCase {
    const char* what;
    std::function<void(BMessage*)> change;
    BRect frame;
    int32 encoding;
    bool keep = true;
    bool queue = false;
  };
  // Differs from kDefaultFrame in each coordinate, so a stored frame and a filled-in one cannot be
  // confused.
  const BRect stored(100, 120, 600, 700);
  const MissingCase cases[] = {
      {"no frame", [](BMessage* m) { m->AddInt32(kEncodingKey.name, 5); }, kDefaultFrame, 5},
      {"no encoding", [&](BMessage* m) { m->AddRect(kWindowFrameKey.name, stored); }, stored, 10},
      {"neither", [](BMessage*) {}, kDefaultFrame, 10},
      {"frame of another type",
       [](BMessage* m) {
         // The name is present but holds an int32, so a check by name alone would take the field
         // as given. The default frame must replace it while the encoding 2 beside it stays.
         m->AddInt32(kWindowFrameKey.name, 7);
         m->AddInt32(kEncodingKey.name, 2);
       },
       kDefaultFrame, 2},
      {"encoding of another type",
       [&](BMessage* m) {
         m->AddRect(kWindowFrameKey.name, stored);
         m->AddString(kEncodingKey.name, "ISO-8859-2");
       },
       stored, 10},
      {"copies off", [](BMessage* m) { m->AddBool(kKeepSentCopyKey.name, false); }, kDefaultFrame, 10, false},
      {"copies of another type", [](BMessage* m) { m->AddInt32(kKeepSentCopyKey.name, 0); }, kDefaultFrame,
       10, true},
      {"queue on", [](BMessage* m) { m->AddBool(kQueueWhenUnreachableKey.name, true); }, kDefaultFrame, 10,
       true, true},
      {"queue of another type", [](BMessage* m) { m->AddInt32(kQueueWhenUnreachableKey.name, 1); },
       kDefaultFrame, 10, true, false},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome temp;
    BMessage file = WithServers(2);
    c.change(&file);
    temp.WriteFile(kSettings, file.Flatten());
    Velmo velmo;
    const BMessage& config = velmo.Config();
    EXPECT_EQ(Frame(config), c.frame);
    EXPECT_EQ(config.FindInt32(kEncodingKey.name), c.encoding);
    // Starts as the opposite of the expected value, so the comparison proves that the lookup wrote
    // it.
    bool keep = !c.keep;
    EXPECT_EQ(config.FindBool(kKeepSentCopyKey.name, &keep), B_OK);
    EXPECT_EQ(keep, c.keep);
    bool queue = !c.queue;
    EXPECT_EQ(config.FindBool(kQueueWhenUnreachableKey.name, &queue), B_OK);
    EXPECT_EQ(queue, c.queue);
    type_code type;
    int32 count = 0;
    ASSERT_EQ(config.GetInfo(kServerNickKey.name, &type, &count), B_OK);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(config.GetString(kServerHostKey.name), "smtp0.example.org");
    // Index 1 is the second server: 25 + 1 = 26. Together with the count of 2 it shows that
    // filling in a default left the lists alone.
    EXPECT_EQ(config.FindInt32(kServerPortKey.name, 1), 26);
  }
}

// Whatever else a file holds (fields of other names, an encoding out of
// range, server lists of unequal length) is loaded and written back as
// it was, byte for byte.
TEST(VelmoSettings, FieldsFromOutsideSurviveALoadAndSave) {
  std::vector<std::pair<const char*, BMessage>> cases;
  BMessage unknown = WithServers(1);
  BMessage nested(four_char_code("NEST"));
  nested.AddString("inner", "kept");
  unknown.AddString("Signature", "-- \nsent with Velmo");
  unknown.AddMessage("Nested", &nested);
  // The length is given because the data begins with a zero byte, which would end it if it were
  // read as a C string.
  unknown.AddData("Blob", B_RAW_TYPE, "\0\1\2", 3);
  cases.emplace_back("unknown fields", unknown);
  BMessage range = WithServers(0);
  range.AddInt32(kEncodingKey.name, 99);
  cases.emplace_back("encoding out of range", range);
  BMessage negative = WithServers(0);
  negative.AddInt32(kEncodingKey.name, -1);
  cases.emplace_back("negative encoding", negative);
  BMessage unequal = WithServers(2);
  // Leaves two nicknames, one host and, with the port added next, three ports. A load that trimmed
  // or padded the lists to equal length would change the bytes.
  unequal.RemoveData(kServerHostKey.name, 1);
  unequal.AddInt32(kServerPortKey.name, 2525);
  cases.emplace_back("unequal server lists", unequal);

  for (auto& [what, message] : cases) {
    SCOPED_TRACE(what);
    // A field still missing here would be filled in by the start and break the byte comparison
    // below. Frame and encoding are added just where absent, so the 99 and -1 under test are not
    // joined by a second value.
    if (!message.HasField(kWindowFrameKey.name)) message.AddRect(kWindowFrameKey.name, BRect(1, 2, 300, 400));
    if (!message.HasField(kEncodingKey.name)) message.AddInt32(kEncodingKey.name, 4);
    message.AddBool(kKeepSentCopyKey.name, false);
    message.AddBool(kQueueWhenUnreachableKey.name, true);
    TempHome temp;
    temp.WriteFile(kSettings, message.Flatten());
    { Velmo velmo; }
    EXPECT_EQ(temp.ReadFile(kSettings), message.Flatten());
  }
}

// Bytes that do not decode, or decode with another command code: the
// defaults fill in, and the command code is MSG_SETTINGS.
TEST(VelmoSettings, ADamagedFileGivesTheDefaultsAndCode110) {
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(20240601);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(random());
  std::string valid = WithServers(1).Flatten();
  BMessage otherCode = WithServers(1);
  otherCode.what = four_char_code("JUNK");
  // No settings file of the program comes near 4 MiB; one over it is
  // taken as damaged rather than loaded, whatever it holds.
  BMessage large = WithServers(1);
  // 3 << 20 is 3145728 bytes of padding, below the 4194304 of 4 MiB even with the other fields;
  // the 5 << 20 further down is 5242880 and above it. The pair brackets the limit from both sides.
  large.AddString("padding", std::string(3 << 20, 'p').c_str());
  BMessage oversize = WithServers(1);
  oversize.AddString("padding", std::string(5 << 20, 'p').c_str());
  struct DamagedCase {
    const char* what;
    std::string bytes;
    bool keepsServers;
  };
  const DamagedCase cases[] = {
      {"empty file", "", false},
      {"random bytes", noise, false},
      {"truncated message", valid.substr(0, valid.size() - 3), false},
      {"another command code", otherCode.Flatten(), true},
      {"3 MiB", large.Flatten(), true},
      {"over 4 MiB", oversize.Flatten(), false},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome temp;
    temp.WriteFile(kSettings, c.bytes);
    // An older damaged file is already there, which tests both outcomes: a failed load must
    // replace it with the new bytes, and a load that succeeds must leave it as it is.
    temp.WriteFile(kDamaged, "an older damaged file");
    {
      Velmo velmo;
      const BMessage& config = velmo.Config();
      EXPECT_EQ(config.what, MSG_SETTINGS);
      EXPECT_EQ(Frame(config), kDefaultFrame);
      EXPECT_EQ(config.FindInt32(kEncodingKey.name), 10);
      EXPECT_EQ(config.HasField(kServerNickKey.name), c.keepsServers);
      // Not for the cases that keep their servers: their lists, and the padding of the 3 MiB one,
      // would break the count of four fields.
      if (!c.keepsServers) ExpectDefaults(config);
    }
    EXPECT_EQ(Stored(temp).what, MSG_SETTINGS);
    // What could not be loaded is kept beside the new file, not destroyed.
    EXPECT_EQ(temp.ReadFile(kDamaged), c.keepsServers ? "an older damaged file" : c.bytes);
  }
}

// The longest server list the configuration window takes: every nickname
// and host name of kMaxNameChars four-byte characters. Its settings file
// stays well under the bound, and a start loads it again whole.
TEST(VelmoSettings, TheLongestServerListTheWindowTakesIsLoadedAgain) {
  std::string longest;
  for (int32 i = 0; i < ConfigWindow::kMaxNameChars; i++) longest += "\xF0\x9F\x93\xAE";  // U+1F4EE
  BMessage full(MSG_SETTINGS);
  // All four fields that a start would otherwise fill in are present, so the file can come back
  // byte for byte.
  full.AddRect(kWindowFrameKey.name, kDefaultFrame);
  full.AddInt32(kEncodingKey.name, kDefaultEncoding);
  full.AddBool(kKeepSentCopyKey.name, kDefaultKeepSentCopy);
  full.AddBool(kQueueWhenUnreachableKey.name, kDefaultQueueWhenUnreachable);
  for (int32 i = 0; i < ConfigWindow::kMaxServers; i++) {
    full.AddString(kServerNickKey.name, longest.c_str());
    full.AddString(kServerHostKey.name, longest.c_str());
    // The lowest int32, -2147483648, written as a subtraction because 2147483648 itself does not
    // fit an int.
    full.AddInt32(kServerPortKey.name, -2147483647 - 1);
  }
  const std::string bytes = full.Flatten();
  // A third of the limit leaves room for growth. Raising kMaxServers or kMaxNameChars can fail
  // here long before a user's own list would be taken as damaged.
  EXPECT_LE(bytes.size(), Velmo::kMaxSettingsBytes / 3) << bytes.size() << " bytes";
  TempHome temp;
  temp.WriteFile(kSettings, bytes);
  {
    Velmo velmo;
    type_code type;
    int32 count = 0;
    ASSERT_EQ(velmo.Config().GetInfo(kServerHostKey.name, &type, &count), B_OK);
    EXPECT_EQ(count, ConfigWindow::kMaxServers);
  }
  EXPECT_EQ(temp.ReadFile(kSettings), bytes) << "saved back as it was";
  // A copy here would mean that the start had rejected the file.
  EXPECT_FALSE(fs::exists(temp.Home() + "/" + kDamaged));
}

TEST(VelmoSettings, AnUnwritableFolderSkipsTheSaveAndKeepsTheOldFile) {
  TempHome temp;
  // No "encoding": the save would write a different file.
  std::string old = WithServers(1).Flatten();
  temp.WriteFile(kSettings, old);
  {
    // Declared before the Velmo and so destroyed after it: the folder is still locked when the
    // destructor saves, and that save is tested along with the explicit one.
    UnwritableFolder locked(temp.ConfigDir());
    // Where the lock has no effect, the save would succeed and the test would prove nothing, so it
    // is skipped.
    if (!locked.Effective()) GTEST_SKIP() << "cannot make " << temp.ConfigDir() << " unwritable here";
    Velmo velmo;
    // The default is filled in in memory although it cannot be stored.
    EXPECT_EQ(velmo.Config().FindInt32(kEncodingKey.name), 10);
    velmo.SaveConfig();
  }
  EXPECT_EQ(temp.ReadFile(kSettings), old);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.ConfigDir())) names.push_back(entry.path().filename());
  // The folder must hold no half-written temporary file and no damaged copy after the failed
  // saves.
  EXPECT_EQ(names, std::vector<std::string>{"Velmo.cf"});
}

TEST(VelmoSettings, SaveThenLoadRoundTrips) {
  TempHome temp;
  BMessage file = WithServers(3);
  // The fractions .5 and .25 are exact in binary floating point, so a frame rounded to whole
  // pixels would show as a difference.
  file.AddRect(kWindowFrameKey.name, BRect(10.5f, 20.25f, 400, 500));
  file.AddInt32(kEncodingKey.name, 13);
  file.AddBool(kKeepSentCopyKey.name, false);
  file.AddBool(kQueueWhenUnreachableKey.name, true);
  temp.WriteFile(kSettings, file.Flatten());
  Velmo velmo;
  std::string loaded = velmo.Config().Flatten();
  velmo.SaveConfig();
  EXPECT_EQ(temp.ReadFile(kSettings), loaded);
  // Loads into an object that already holds these settings. The result must replace them: appended
  // lists would have six servers instead of three.
  velmo.LoadConfig();
  EXPECT_EQ(velmo.Config().Flatten(), loaded);
  // Nothing was missing from the file, so the first load must not have added or reordered a field.
  // Without this check, a change made by that load would pass the two comparisons above.
  EXPECT_EQ(loaded, file.Flatten());
}

}  // namespace
