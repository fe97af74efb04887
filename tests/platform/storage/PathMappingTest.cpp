// SPDX-License-Identifier: MIT
#include "platform/storage/PathMapping.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/storage/BDirectory.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BFile.h"
#include "tests/support/TempHome.h"

namespace {

// Tables of inputs and expected paths drive the first two tests: each row sets the environment
// variables, then calls the function under test, so a result has to follow the values in force at
// that call. The first covers map_path, the second data_home_folder and home_relative. The last
// goes through the storage classes on real files, where TempHome's folder stands in for the home.
struct MappingCase {
  const char* home;    // HOME
  const char* config;  // XDG_CONFIG_HOME, null for unset
  const char* path;
  const char* expected;
};

TEST(PathMapping, MapsTheHomeAndSettingsFolders) {
  TempHome temp;
  // The settings prefix has to win over the shorter home prefix: "/boot/home/config/settings/a/b"
  // becomes "/c/x/a/b", not "/h/u/config/settings/a/b". "settingsX" is another component, so only
  // the home prefix applies to it. A trailing slash of the path is kept.
  const MappingCase cases[] = {
      {"/h/u", "/c/x", "/boot/home/config/settings/Velmo.cf", "/c/x/Velmo.cf"},
      {"/h/u", "/c/x", "/boot/home/config/settings", "/c/x"},
      {"/h/u", "/c/x", "/boot/home/config/settings/", "/c/x/"},
      {"/h/u", "/c/x", "/boot/home/config/settings/a/b", "/c/x/a/b"},
      {"/h/u", "/c/x", "/boot/home/people/", "/h/u/people/"},
      {"/h/u", "/c/x", "/boot/home/people/Ann", "/h/u/people/Ann"},
      {"/h/u", "/c/x", "/boot/home", "/h/u"},
      {"/h/u", "/c/x", "/boot/home/config", "/h/u/config"},
      {"/h/u", "/c/x", "/boot/home/config/settingsX", "/h/u/config/settingsX"},
      // Only whole components match.
      {"/h/u", "/c/x", "/boot/homework/a", "/boot/homework/a"},
      {"/h/u", "/c/x", "/boot/home2", "/boot/home2"},
      // Paths outside the home, and relative ones, stay as they are.
      {"/h/u", "/c/x", "/etc/hosts", "/etc/hosts"},
      {"/h/u", "/c/x", "boot/home/people", "boot/home/people"},
      {"/h/u", "/c/x", "", ""},
      // The XDG default, and a relative or empty XDG_CONFIG_HOME ignored.
      {"/h/u", nullptr, "/boot/home/config/settings/Velmo.cf", "/h/u/.config/Velmo.cf"},
      {"/h/u", "", "/boot/home/config/settings/Velmo.cf", "/h/u/.config/Velmo.cf"},
      {"/h/u", "rel/conf", "/boot/home/config/settings/Velmo.cf", "/h/u/.config/Velmo.cf"},
      // Trailing slashes of the variables do not double up.
      {"/h/u/", "/c/x/", "/boot/home/config/settings/Velmo.cf", "/c/x/Velmo.cf"},
      {"/h/u/", "/c/x/", "/boot/home/people", "/h/u/people"},
      {"/", nullptr, "/boot/home/people", "/people"},
      {"/", nullptr, "/boot/home/config/settings/Velmo.cf", "/.config/Velmo.cf"},
  };
  for (const MappingCase& c : cases) {
    setenv("HOME", c.home, 1);
    // The environment outlives a row, so a null has to unset the variable, or the value of the row
    // before would decide the result. Unset and empty are separate inputs with the same outcome.
    if (c.config) setenv("XDG_CONFIG_HOME", c.config, 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(map_path(c.path), c.expected)
        << "HOME=" << c.home << " XDG_CONFIG_HOME=" << (c.config ? c.config : "(unset)") << " path "
        << c.path;
  }
  // A null path gives an empty string, as an empty path does.
  EXPECT_EQ(map_path(nullptr), "");
}

// The data home as the base directory rules give it, and paths shown
// with "~" for the home.
TEST(PathMapping, TheDataHomeAndPathsShownFromTheHome) {
  TempHome temp;
  struct DataCase {
    const char* home;
    const char* data;  // XDG_DATA_HOME, null for unset
    const char* expected;
  };
  // A data home keeps no trailing slash ("/d/x/" gives "/d/x"), and a HOME of "/" adds no second
  // one.
  const DataCase dataCases[] = {
      {"/h/u", nullptr, "/h/u/.local/share"}, {"/h/u", "", "/h/u/.local/share"},
      {"/h/u", "rel/d", "/h/u/.local/share"}, {"/h/u", "/d/x/", "/d/x"},
      {"/", nullptr, "/.local/share"},
  };
  for (const DataCase& c : dataCases) {
    setenv("HOME", c.home, 1);
    if (c.data) setenv("XDG_DATA_HOME", c.data, 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(data_home_folder(), c.expected)
        << "HOME=" << c.home << " XDG_DATA_HOME=" << (c.data ? c.data : "(unset)");
  }
  const std::pair<const char*, const char*> shown[] = {
      {"/h/u/.local/share/velmo", "~/.local/share/velmo"},
      {"/h/u", "~"},
      {"/h/user/x", "/h/user/x"},  // only whole components
      {"/elsewhere/velmo", "/elsewhere/velmo"},
  };
  setenv("HOME", "/h/u", 1);
  for (const auto& [path, expected] : shown) EXPECT_EQ(home_relative(path), expected) << path;
  // With "/" as the home every absolute path would lie below it, so the path is shown in full.
  setenv("HOME", "/", 1);
  EXPECT_EQ(home_relative("/x/y"), "/x/y") << "no \"~\" for the root";
}

TEST(PathMapping, EveryStorageClassMapsThePathsItIsGiven) {
  TempHome temp;
  BFile settings("/boot/home/config/settings/probe", B_WRITE_ONLY | B_CREATE_FILE);
  ASSERT_EQ(settings.InitCheck(), B_OK);
  ASSERT_EQ(settings.Write("cf", 2), 2);
  // The BFile is still open, so its bytes must have reached the disk without a close.
  EXPECT_EQ(temp.ReadFile(".config/probe"), "cf");

  // Ann is the one file this test puts there, and the first entry read below must be it.
  temp.WriteFile("people/Ann", "");
  BDirectory people("/boot/home/people/");
  ASSERT_EQ(people.InitCheck(), B_OK);
  BEntry entry;
  ASSERT_EQ(people.GetNextEntry(&entry), B_OK);
  BPath path;
  ASSERT_EQ(entry.GetPath(&path), B_OK);
  // An entry reports the real path, not the "/boot/home" form it was opened by.
  EXPECT_EQ(std::string(path.Path()), temp.Home() + "/people/Ann");

  EXPECT_TRUE(BEntry("/boot/home/people/Ann").IsFile());
  EXPECT_EQ(BNode("/boot/home/people/Ann").InitCheck(), B_OK);
  // BPath drops the trailing slash that map_path alone would keep.
  EXPECT_STREQ(BPath("/boot/home/people/").Path(), (temp.Home() + "/people").c_str());
}

}  // namespace
