// SPDX-License-Identifier: MIT
// `velmo --attach FILE...` on the command line of the real velmo: at the
// first start and handed over to the running instance, with names relative
// to the folder the command is started in, which need not be the running
// instance's. What the form took is checked in the mail that a real SMTP
// server stored.
#include <unistd.h>

#include <filesystem>

#include "tests/support/DesktopTest.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/XdoTool.h"

namespace {

namespace fs = std::filesystem;

// The test process, and so every program it starts, works in `folder`
// while the object lives.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : fBefore(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(fBefore); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path fBefore;
};

using Files = std::vector<std::pair<std::string, std::string>>;

class AttachLaunch : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    fs::create_directories(fCaller + "/notes");
    fs::create_directories(fInstance);
  }
  // Sends what the form holds now and returns the attachments of the
  // stored mail index, by name and bytes, as a receiver reads them.
  Files SendForm(const RunningVelmo& velmo, int index) {
    EXPECT_TRUE(UsePort(velmo, SmtpPort()));
    EXPECT_TRUE(Press(velmo, kSendButton));
    EXPECT_TRUE(Received(index).found) << "no mail reached the server";
    Files files;
    for (const ParsedMail::Attached& file : ParsedMail::Read(StoredFile(index)).attachments)
      files.emplace_back(file.name, file.bytes);
    return files;
  }

  // The folder a later command is started in, and the running instance's.
  const std::string fCaller = Home().Home() + "/caller";
  const std::string fInstance = Home().Home() + "/instance";
};

TEST_F(AttachLaunch, FirstStartAttachesTheFilesToTheFormOfTheLink) {
  Home().WriteFile("caller/notes/plan.txt", "the plan\n");
  const std::string binary("\x00\xff\x01\r\n\x7f", 6);
  Home().WriteFile("caller/photo.jpg", binary);
  std::unique_ptr<RunningVelmo> velmo;
  {
    InFolder caller(fCaller);
    velmo = StartVelmo({"--attach", "notes/plan.txt", "./photo.jpg", "mailto:ann@example.org?subject=Files"});
  }
  ASSERT_TRUE(velmo->WaitForWindow());
  EXPECT_EQ(SendForm(*velmo, 0), (Files{{"plan.txt", "the plan\n"}, {"photo.jpg", binary}}));
  EXPECT_EQ(ParsedMail::Read(StoredFile(0)).Header("Subject"), "Files");
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

// The running instance works in another folder, which holds a file of the
// same name: the later launch must hand over the caller's file, by its
// absolute name. A launch naming a missing file hands nothing over.
TEST_F(AttachLaunch, ALaterLaunchHandsTheCallersFilesToTheRunningForm) {
  Home().WriteFile("instance/report.txt", "the instance's own report");
  Home().WriteFile("caller/report.txt", "the caller's report");
  std::unique_ptr<RunningVelmo> velmo;
  {
    InFolder instance(fInstance);
    velmo = StartVelmo();
  }
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kToField, "ann@example.org"));

  InFolder caller(fCaller);
  const ChildProcess::Result missing = LaunchAgain({"--attach", "report.txt", "missing.txt"});
  EXPECT_EQ(ChildProcess::Describe(missing.status), "exit 1") << "a missing file must fail the launch";
  const ChildProcess::Result later = LaunchAgain({"--attach", "report.txt"});
  EXPECT_TRUE(later.Succeeded()) << ChildProcess::Describe(later.status);
  EXPECT_EQ(XdoTool::VisibleWindows(RunningVelmo::kTitle).size(), 1u) << "a second window opened";

  EXPECT_EQ(SendForm(*velmo, 0), (Files{{"report.txt", "the caller's report"}}))
      << "the failed launch attached nothing, the later one the caller's file";
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
