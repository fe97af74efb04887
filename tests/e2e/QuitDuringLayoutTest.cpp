// SPDX-License-Identifier: MIT
// The real velmo asked to end while the display lays out a long message
// text that the program set itself: a restored draft near the text's
// bound, one paragraph without line breaks, and the body of a mail link
// handed over by a later `velmo mailto:...`, as long as a command line
// argument may be (the kernel's 128 KiB), in words without a space. A
// quit asked for then (SIGTERM, as at logout, File > Quit, the close box)
// must end the process within kEndBound, and the form must be on the disk
// afterwards, as the next start reads it.
#include <signal.h>

#include <chrono>
#include <functional>
#include <iostream>

#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "tests/e2e/CloseRequest.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/XdoTool.h"

namespace {

// Long next to the few seconds that ending may take on a loaded machine.
constexpr std::chrono::seconds kEndBound{20};
// The longest argument the kernel passes to a program (MAX_ARG_STRLEN,
// its NUL included), and so the longest link a later launch hands over.
constexpr size_t kMaxArgumentBytes = 128 * 1024 - 1;
constexpr char kLinkStart[] = "mailto:you@example.org?subject=Long&body=";

// Words of seven letters and a space, `bytes` long in all.
std::string Paragraph(size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) text += text.size() % 8 == 7 ? ' ' : 'w';
  return text;
}

// Words of seven letters joined by hyphens (a line may break after each),
// as long as a link may make the body. One unbroken run of that length
// takes the sanitizers' build on a loaded machine longer to lay out than
// File > Quit can wait for its menu to open.
std::string LinkBody() {
  std::string text(kMaxArgumentBytes - sizeof kLinkStart + 1, 'r');
  for (size_t at = 7; at < text.size(); at += 8) text[at] = '-';
  return text;
}

class QuitDuringLayout : public DesktopTest {
 public:
  // How the program is asked to end; returns how it ended.
  using Ending = std::function<ChildProcess::Status(RunningVelmo&)>;
  // Where the long text comes from; returns the text the form then holds.
  using Filling = std::string (QuitDuringLayout::*)(std::unique_ptr<RunningVelmo>*);

  // A draft on the disk, restored by the start.
  std::string FromDraft(std::unique_ptr<RunningVelmo>* velmo) {
    Draft draft;
    draft.id = DraftStore::NewId();
    draft.to = "you@example.org";
    draft.subject = "Long";
    draft.text = Paragraph(VelmoView::kMaxMessageBytes - 1024).c_str();
    EXPECT_EQ(DraftStore().Keep(draft), B_OK);
    *velmo = StartVelmo();
    EXPECT_TRUE((*velmo)->WaitForWindow());
    return draft.text.String();
  }
  // A link handed over to the running instance.
  std::string FromLink(std::unique_ptr<RunningVelmo>* velmo) {
    *velmo = StartVelmo();
    EXPECT_TRUE((*velmo)->WaitForWindow());
    const std::string body = LinkBody();
    const ChildProcess::Result later = LaunchAgain({kLinkStart + body});
    EXPECT_TRUE(later.Succeeded()) << "the hand-over was refused: " << ChildProcess::Describe(later.status);
    return body;
  }
  // True when the newest draft on disk is the form with `text`.
  static bool FormKept(const std::string& text) {
    const std::vector<Draft> newest = DraftStore().Newest(1);
    return !newest.empty() && newest[0].to == "you@example.org" && newest[0].subject == "Long" &&
           newest[0].text == text.c_str();
  }

  // The endings; each measures from its request to the exit and prints the time.
  static ChildProcess::Status Sigterm(RunningVelmo& velmo) {
    return Timed("SIGTERM", velmo, [&] { return kill(velmo.Pid(), SIGTERM) == 0; });
  }
  static ChildProcess::Status FileQuit(RunningVelmo& velmo) {
    // The menu opens once the display is free again (a click lost while it
    // was busy is given again, as ChooseQuit does); the time counts from
    // the click on Quit.
    AccessibilityBus::Box quit{};
    const ::testing::AssertionResult opened = OpenFileMenu(velmo, &quit);
    EXPECT_TRUE(opened);
    return Timed("File > Quit", velmo, [&] {
      return opened && XdoTool::ClickOnScreen(quit.x + quit.width / 2, quit.y + quit.height / 2);
    });
  }
  static ChildProcess::Status CloseBox(RunningVelmo& velmo) {
    return Timed("close box", velmo, [&] { return RequestClose(velmo.Window()); });
  }

 private:
  // Asks with `ask` and waits at most kEndBound for the exit; a request
  // that cannot be made stops the program.
  static ChildProcess::Status Timed(const char* request, RunningVelmo& velmo,
                                    const std::function<bool()>& ask) {
    const auto start = std::chrono::steady_clock::now();
    if (!ask()) return velmo.Terminate();
    const ChildProcess::Status status = velmo.Process().Wait(kEndBound);
    const auto took = std::chrono::steady_clock::now() - start;
    std::cout << "[ measured ] " << request
              << " to exit: " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms\n";
    return status;
  }
};

struct Case {
  const char* name;
  QuitDuringLayout::Filling fill;
  QuitDuringLayout::Ending end;
};

// Names the case in gtest's messages.
void PrintTo(const Case& each, std::ostream* out) { *out << each.name; }

class QuitDuringLayoutCases : public QuitDuringLayout, public ::testing::WithParamInterface<Case> {};

TEST_P(QuitDuringLayoutCases, EndsWithinTheBoundAndKeepsTheForm) {
  std::unique_ptr<RunningVelmo> velmo;
  const std::string text = (this->*GetParam().fill)(&velmo);
  ASSERT_FALSE(HasFailure());
  const ChildProcess::Status status = GetParam().end(*velmo);
  ASSERT_NE(status, std::nullopt) << "velmo did not end within " << kEndBound.count() << " s";
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  EXPECT_TRUE(FormKept(text)) << "the form is lost";
}

const Case kCases[] = {
    {"DraftSigterm", &QuitDuringLayout::FromDraft, QuitDuringLayout::Sigterm},
    {"DraftFileQuit", &QuitDuringLayout::FromDraft, QuitDuringLayout::FileQuit},
    {"DraftCloseBox", &QuitDuringLayout::FromDraft, QuitDuringLayout::CloseBox},
    {"LinkSigterm", &QuitDuringLayout::FromLink, QuitDuringLayout::Sigterm},
    {"LinkFileQuit", &QuitDuringLayout::FromLink, QuitDuringLayout::FileQuit},
    {"LinkCloseBox", &QuitDuringLayout::FromLink, QuitDuringLayout::CloseBox},
};

INSTANTIATE_TEST_SUITE_P(Each, QuitDuringLayoutCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& each) {
                           return std::string(each.param.name);
                         });

}  // namespace
