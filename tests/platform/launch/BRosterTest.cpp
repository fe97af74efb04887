// SPDX-License-Identifier: MIT
#include "platform/launch/BRoster.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/DesktopHome.h"
#include "tests/support/Eventually.h"

namespace {

namespace fs = std::filesystem;

// True when this process has no child, running or ended. The roster
// starts a program within Launch and reaps it once it has ended, after it
// wrote its output: so right after a Launch, no child and no output means
// that nothing was launched, now or later.
bool HasNoChild() {
  siginfo_t info{};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

// A contacts program: a script (in a folder whose name has a space, to
// exercise the quoting) that writes its arguments to a file.
class RosterHome : public DesktopHome {
 public:
  RosterHome() {
    fProgram =
        WriteScript("my tools/contacts", "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + Output() + ".part\"\nmv \"" +
                                             Output() + ".part\" \"" + Output() + "\"\n");
  }
  std::string Output() const { return Home() + "/launched"; }
  // A desktop entry for the contacts program in the user's applications folder.
  // `extra` holds further lines; a "Type=..." line there replaces the type.
  void InstallEntry(const std::string& id, const std::string& extra = "") const {
    std::string type = extra.rfind("Type=", 0) == 0 ? "" : "Type=Application\n";
    WriteFile(".local/share/applications/" + id,
              "[Desktop Entry]\n" + type + "Name=Contacts\nExec=\"" + fProgram + "\" --new %U\n" + extra);
  }
  bool Launched() const { return fs::exists(Output()); }

 private:
  std::string fProgram;
};

TEST(BRoster, LaunchStartsTheDefaultApplicationWithoutFieldCodes) {
  RosterHome home;
  home.InstallEntry("contacts.desktop");
  home.WriteFile(".config/mimeapps.list", "[Default Applications]\napplication/x-person=contacts.desktop;\n");
  team_id team = -1;
  ASSERT_EQ(be_roster->Launch("application/x-person", nullptr, &team), B_OK);
  EXPECT_GT(team, 0);
  ASSERT_TRUE(Eventually([&] { return home.Launched(); }));
  EXPECT_EQ(home.ReadFile("launched"), "--new|");
  // Reaped by the roster once it ended: not even a zombie is left.
  EXPECT_TRUE(Eventually([&] { return kill(team, 0) != 0 && errno == ESRCH; }));
}

TEST(BRoster, LaunchFindsHandlersTheFreedesktopWays) {
  struct Case {
    const char* what;
    std::string mimeappsPath;
    std::string mimeapps;
    std::string cachePath;
    std::string cache;
    std::string entryId;
    std::string entryExtra;
    bool launches;
  };
  const std::vector<Case> cases = {
      {"added association", ".config/mimeapps.list",
       "[Added Associations]\napplication/x-person=contacts.desktop;\n", "", "", "contacts.desktop", "",
       true},
      {"system config default", "system/xdg/mimeapps.list",
       "[Default Applications]\napplication/x-person=contacts.desktop\n", "", "", "contacts.desktop", "",
       true},
      {"mimeinfo.cache only", "", "", ".local/share/applications/mimeinfo.cache",
       "[MIME Cache]\napplication/x-person=contacts.desktop;\n", "contacts.desktop", "", true},
      {"entry in a subfolder", ".config/mimeapps.list",
       "[Default Applications]\napplication/x-person=kde-contacts.desktop\n", "", "", "kde/contacts.desktop",
       "", true},
      {"removed association", ".config/mimeapps.list",
       "[Removed Associations]\napplication/x-person=contacts.desktop\n",
       ".local/share/applications/mimeinfo.cache", "[MIME Cache]\napplication/x-person=contacts.desktop;\n",
       "contacts.desktop", "", false},
      {"hidden entry", ".config/mimeapps.list",
       "[Default Applications]\napplication/x-person=contacts.desktop\n", "", "", "contacts.desktop",
       "Hidden=true\n", false},
      {"not an application", ".config/mimeapps.list",
       "[Default Applications]\napplication/x-person=contacts.desktop\n", "", "", "contacts.desktop",
       "Type=Link\n", false},
      {"default not installed", ".config/mimeapps.list",
       "[Default Applications]\napplication/x-person=gone.desktop\n", "", "", "contacts.desktop", "", false},
      {"id that climbs out", ".config/mimeapps.list",
       "[Default Applications]\napplication/x-person=../applications/contacts.desktop\n", "", "",
       "contacts.desktop", "", false},
  };
  for (const Case& c : cases) {
    RosterHome home;
    home.InstallEntry(c.entryId, c.entryExtra);
    if (!c.mimeappsPath.empty()) home.WriteFile(c.mimeappsPath, c.mimeapps);
    if (!c.cachePath.empty()) home.WriteFile(c.cachePath, c.cache);
    status_t status = be_roster->Launch("application/x-person");
    if (c.launches) {
      EXPECT_EQ(status, B_OK) << c.what;
      EXPECT_TRUE(Eventually([&] { return home.Launched() && HasNoChild(); })) << c.what;
    } else {
      EXPECT_EQ(status, B_ENTRY_NOT_FOUND) << c.what;
      EXPECT_TRUE(HasNoChild()) << c.what;
      EXPECT_FALSE(home.Launched()) << c.what;
    }
  }
}

TEST(BRoster, LaunchWithoutHandlerDoesNothing) {
  RosterHome home;
  EXPECT_EQ(be_roster->Launch("application/x-person"), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(be_roster->Launch(""), B_BAD_VALUE);
  EXPECT_EQ(be_roster->Launch(nullptr), B_BAD_VALUE);
  EXPECT_TRUE(HasNoChild());
  EXPECT_FALSE(home.Launched());
}

TEST(BRoster, LaunchReportsAProgramThatCannotStart) {
  RosterHome home;
  home.WriteFile(".local/share/applications/broken.desktop",
                 "[Desktop Entry]\nType=Application\nExec=" + home.Home() + "/no/such/program %U\n");
  home.WriteFile(".config/mimeapps.list", "[Default Applications]\napplication/x-person=broken.desktop\n");
  EXPECT_EQ(be_roster->Launch("application/x-person"), B_ENTRY_NOT_FOUND);
}

}  // namespace
