// SPDX-License-Identifier: MIT
// The real velmo's main window carries the program's icon for the window
// manager and task bars (_NET_WM_ICON, from the Extended Window Manager
// Hints): every size installed beside the program.
#include <set>

#include "tests/e2e/WindowIcon.h"
#include "tests/support/DesktopTest.h"

namespace {

TEST_F(DesktopTest, TheMainWindowCarriesTheIconAtEveryInstalledSize) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  EXPECT_EQ(IconSizes(velmo->Window()), (std::set<unsigned long>{16, 22, 24, 32, 48, 64, 128, 256}));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
