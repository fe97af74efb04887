// SPDX-License-Identifier: MIT
// The configuration window in a running Velmo: opened from the main
// window's menu, its Save reaching the compose view's server menu, the
// settings file and the user's mail-link association.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Velmo.h"
#include "common/SettingsKeys.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoDesktopHome.h"

namespace {

using TD = TestDriver;

// Velmo as the user starts it, in a temporary home, driven from its menus.
class RunningVelmo : public ::testing::Test {
 protected:
  void Run(const std::function<void()>& body) {
    velmo = std::make_unique<Velmo>();
    velmo->SetLaunchArguments({"velmo"});
    TD::RunApplication(velmo.get(), body);
  }

  // Preferences > Configuration, then waits for the window.
  void OpenConfiguration() {
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Preferences", "Configuration"}));
    ASSERT_TRUE(TD::WaitFor(
        [] { return TD::CountViews("MainConfView") == 1 && TD::IsShown("Velmo Configuration"); }));
  }

  void CloseConfiguration() {
    ASSERT_TRUE(TD::Press("CloseConfig"));
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("MainConfView") == 0; }));
  }

  // The servers' nicknames in the settings file; empty when it does not decode.
  std::vector<std::string> StoredNicknames() const {
    const std::string bytes = home.SettingsFile();
    BMessage stored;
    std::vector<std::string> nicks;
    if (stored.Unflatten(bytes.data(), ssize_t(bytes.size())) != B_OK) return nicks;
    const char* nick;
    for (int32 i = 0; stored.FindString(kServerNickKey.name, i, &nick) == B_OK; i++) nicks.push_back(nick);
    return nicks;
  }

  VelmoDesktopHome home;
  std::unique_ptr<Velmo> velmo;
};

TEST_F(RunningVelmo, ASavedServerReachesTheServerMenuAndTheSettingsFile) {
  Run([&] {
    ASSERT_TRUE(TD::WaitFor([] {
      return TD::MenuLabelsOfNth("M_To", 1) == std::vector<std::string>{"Default", "-"};
    }));
    OpenConfiguration();
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Preferences", "Configuration"}));
    EXPECT_FALSE(TD::WaitFor([] { return TD::CountViews("MainConfView") > 1; }, 700))
        << "one window at a time";

    EXPECT_TRUE(TD::Type("SNickName", "work"));
    EXPECT_TRUE(TD::Type("SAddress", "10.0.0.2"));
    EXPECT_TRUE(TD::Type("SPort", "587"));
    ASSERT_TRUE(TD::Press("AddServer"));
    ASSERT_TRUE(TD::Press("SaveConfig"));
    // The server menu of the compose view is the second "M_To" (the first
    // picks recipients).
    EXPECT_TRUE(TD::WaitFor([] {
      return TD::MenuLabelsOfNth("M_To", 1) == std::vector<std::string>{"Default", "-", "work"};
    }));
    EXPECT_TRUE(TD::WaitFor([&] { return StoredNicknames() == std::vector<std::string>{"work"}; }));

    // A server added and closed without Save is gone: the next
    // Configuration opens a new window on the settings as they are now.
    EXPECT_TRUE(TD::WaitFor([] { return TD::Text("SNickName").empty(); }));
    EXPECT_TRUE(TD::Type("SNickName", "unsaved"));
    ASSERT_TRUE(TD::Press("AddServer"));
    EXPECT_TRUE(TD::WaitFor([] { return TD::ListRows("ServerList").size() == 2; }));
    CloseConfiguration();
    OpenConfiguration();
    EXPECT_TRUE(TD::WaitFor(
        [] { return TD::ListRows("ServerList") == std::vector<std::string>{"work        10.0.0.2:587"}; }));
    EXPECT_EQ(TD::MenuLabelsOfNth("M_To", 1), (std::vector<std::string>{"Default", "-", "work"}));
    EXPECT_EQ(StoredNicknames(), std::vector<std::string>{"work"});
  });
}

TEST_F(RunningVelmo, SaveMakesVelmoTheMailtoDefaultOrRemovesItKeepingTheOtherLines) {
  const std::string others =
      "# my own associations\n"
      "[Default Applications]\n"
      "text/html=firefox.desktop\n";
  const std::string rest =
      "image/png=eog.desktop;\n"
      "\n"
      "[Added Associations]\n"
      "x-scheme-handler/mailto=thunderbird.desktop;mutt.desktop;\n";
  home.SetMimeApps(others + "x-scheme-handler/mailto=thunderbird.desktop;\n" + rest);
  Run([&] {
    OpenConfiguration();
    EXPECT_FALSE(TD::IsChecked("Mimecheckbox"));
    ASSERT_TRUE(TD::Press("Mimecheckbox"));
    ASSERT_TRUE(TD::Press("SaveConfig"));
    EXPECT_TRUE(TD::WaitFor([&] {
      return home.MimeApps() == others + "x-scheme-handler/mailto=velmo.desktop;\n" + rest;
    })) << home.MimeApps();

    CloseConfiguration();
    OpenConfiguration();
    EXPECT_TRUE(TD::WaitFor([] { return TD::IsChecked("Mimecheckbox"); })) << "the next window reads it back";
    ASSERT_TRUE(TD::Press("Mimecheckbox"));
    ASSERT_TRUE(TD::Press("SaveConfig"));
    EXPECT_TRUE(TD::WaitFor([&] { return home.MimeApps() == others + rest; })) << home.MimeApps();
  });
}

}  // namespace
