// SPDX-License-Identifier: MIT
#include "platform/mime/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::string>;

TEST(DesktopEntry, SplitExecFollowsTheQuotingRulesAndDropsFieldCodes) {
  struct Case {
    const char* exec;
    List expected;
  };
  // No shell is involved, so a semicolon and $HOME stay plain text. An argument that is only a
  // field code vanishes, while --name=%c keeps its rest and a quoted empty string stays as an
  // empty argument. An unclosed quote voids the whole command, not just its last argument.
  const std::vector<Case> cases = {
      {"velmo %u", {"velmo"}},
      {"velmo", {"velmo"}},
      {"  velmo   --a  ", {"velmo", "--a"}},
      {"/opt/x/bin/app %F %U %i %c %k %f %d %D %n %N %v %m", {"/opt/x/bin/app"}},
      {"app --name=%c", {"app", "--name="}},
      {"app 100%%", {"app", "100%"}},
      {"app %%", {"app", "%"}},
      {"\"/path with space/app\" --x", {"/path with space/app", "--x"}},
      {"app \"\"", {"app", ""}},
      {"app \"a \\\"q\\\" \\$HOME \\`b\\` \\\\\"", {"app", "a \"q\" $HOME `b` \\"}},
      {"app \"glued\"tail", {"app", "gluedtail"}},
      {"app ;rm -rf $HOME", {"app", ";rm", "-rf", "$HOME"}},
      {"app \"unclosed", {}},
      {"", {}},
      {"%u", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopEntry::SplitExec(c.exec), c.expected) << c.exec;
}

TEST(DesktopEntry, ExecValueIsUnescapedBeforeItIsSplit) {
  // A literal backslash in a quoted argument takes four in the file.
  DesktopEntry entry =
      DesktopEntry::FromText("[Desktop Entry]\nType=Application\nExec=app \"a\\\\\\\\b\" \\s%u\n");
  EXPECT_EQ(entry.CommandLine(), (List{"app", "a\\b"}));
  EXPECT_TRUE(entry.IsLaunchable());
}

TEST(DesktopEntry, OnlyVisibleApplicationsWithACommandAreLaunchable) {
  struct Case {
    const char* what;
    const char* text;
    bool launchable;
  };
  // Each failing case lacks one condition or hides the entry. The ELF bytes are split into two
  // literals because E is a hex digit and would otherwise join the \x7f escape.
  const std::vector<Case> cases = {
      {"application", "[Desktop Entry]\nType=Application\nExec=app\n", true},
      {"hidden", "[Desktop Entry]\nType=Application\nExec=app\nHidden=true\n", false},
      {"link", "[Desktop Entry]\nType=Link\nURL=x\n", false},
      {"no exec", "[Desktop Entry]\nType=Application\n", false},
      {"exec in another group", "[Desktop Entry]\nType=Application\n[Desktop Action new]\nExec=app\n", false},
      {"no group", "Type=Application\nExec=app\n", false},
      {"not a desktop file",
       "\x7f"
       "ELF\x02\x01\x01",
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesktopEntry::FromText(c.text).IsLaunchable(), c.launchable) << c.what;
}

}  // namespace
