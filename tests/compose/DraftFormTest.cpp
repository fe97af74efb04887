// SPDX-License-Identifier: MIT
// The compose form's drafts in the running program on the offscreen
// platform: kept after a pause, restored at a start without a link,
// removed by a successful send, kept by a failed one, and the File >
// Drafts menu. The quits that keep a draft are with the window's quits.
#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/TestDriver.h"
#include "tests/support/UnwritableFolder.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;
namespace fs = std::filesystem;

constexpr char kBar[] = "SB_status_sent";

// Writes a draft straight to disk under a new id, past the form, so that a test can set the scene
// before or while the program runs. The returned copy carries the id, which names the file. A
// failed Keep is reported, yet the draft is still returned.
Draft Stored(const char* to, const char* subject, const char* text) {
  Draft draft;
  draft.id = DraftStore::NewId();
  draft.to = to;
  draft.subject = subject;
  draft.text = text;
  EXPECT_EQ(DraftStore().Keep(draft), B_OK);
  return draft;
}

// Gives the draft's file a time `seconds` from now, for an order that does
// not hang on the clock's second.
void Age(const Draft& draft, int seconds) {
  // The offset is signed: -100 makes the file 100 seconds old and 0 gives it the present time, so
  // two drafts made within one second still differ.
  fs::last_write_time(DraftStore().Folder() + "/" + draft.id.String() + ".draft",
                      fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

// A reading that fails gives "(no bar)", which equals none of the expected texts. A wait for a
// text therefore goes on, while a wait for a text to be gone is met by it.
std::string BarLabel() {
  StatusBarReading reading;
  return TD::ReadStatusBar(kBar, &reading) ? reading.label : std::string("(no bar)");
}

// The trailing text, where the steps and failures of a send show.
std::string BarText() {
  StatusBarReading reading;
  return TD::ReadStatusBar(kBar, &reading) ? reading.trailingText : std::string("(no bar)");
}

// Drives the form through its named views and checks the result against the disk. Each look at the
// disk makes a DraftStore of its own, so it sees what the program has written and not what a test
// still holds.
class DraftForm : public VelmoFixture {
 protected:
  // The sender's address in its field is the sign that the form is filled in. A fatal failure here
  // leaves only this helper; the calling test goes on.
  void Ready() { ASSERT_TRUE(WaitForText("T_from", kSender)); }

  // Typing replaces what a field held, so the same call fills an empty form or changes a restored
  // one.
  void TypeForm(const char* to, const char* subject, const char* text) {
    ASSERT_TRUE(TD::Type("T_to", to));
    ASSERT_TRUE(TD::Type("T_subject", subject));
    ASSERT_TRUE(TD::Type("T_msg", text));
  }

  // Waits for each field, as the program fills the form in its own time. The checks are not fatal,
  // so one wrong field does not hide the other two.
  void ExpectForm(const char* to, const char* subject, const char* text) {
    EXPECT_TRUE(WaitForText("T_to", to)) << TD::Text("T_to");
    EXPECT_TRUE(WaitForText("T_subject", subject)) << TD::Text("T_subject");
    EXPECT_TRUE(WaitForText("T_msg", text)) << TD::Text("T_msg");
  }

  // The draft of the main window's form as the disk holds it now.
  bool FormDraftOnDisk(Draft* draft) {
    // The id is asked for on every call, because the form moves to another draft when one is
    // opened from the menu. False means that no readable draft has this id, and that includes a
    // file not yet written.
    BString id;
    Locked([&] { id = View()->DraftId(); });
    return DraftStore().Load(id.String(), draft) == B_OK;
  }

  static bool NewestIs(const char* subject) {
    const std::vector<Draft> newest = DraftStore().Newest(1);
    return !newest.empty() && newest[0].subject == subject;
  }
};

TEST_F(DraftForm, APauseWritesTheDraftAndAnEmptyFormHasNone) {
  Start();
  Run([&] {
    Ready();
    TypeForm("you@example.org", "Pause", "Still for a second");
    Draft draft;
    ASSERT_TRUE(TD::WaitFor([&] { return FormDraftOnDisk(&draft); }, 10000)) << "no draft after a pause";
    EXPECT_EQ(draft.text, "Still for a second");
    // The sender's field stays filled and the draft must still go, so a sender alone does not make
    // a form worth keeping.
    ASSERT_TRUE(TD::Type("T_to", ""));
    ASSERT_TRUE(TD::Type("T_subject", ""));
    ASSERT_TRUE(TD::Type("T_msg", ""));
    EXPECT_TRUE(TD::WaitFor([&] { return !FormDraftOnDisk(&draft); }, 10000))
        << "an empty form keeps a draft";
  });
}

TEST_F(DraftForm, AStartWithoutALinkRestoresTheNewestUntilTheFirstChange) {
  // Both drafts must be on disk before the start looks for the newest one.
  Age(Stored("old@example.org", "Older", "old text"), -100);
  Age(Stored("new@example.org", "Newer", "new text"), 0);
  Start();
  Run([&] {
    Ready();
    ExpectForm("new@example.org", "Newer", "new text");
    EXPECT_TRUE(TD::WaitFor([] { return BarLabel() == "Draft restored"; })) << BarLabel();
    ASSERT_TRUE(TD::Type("T_subject", "Newer still"));
    EXPECT_TRUE(TD::WaitFor([] { return BarLabel() != "Draft restored"; }))
        << "the label stays after a change";
    EXPECT_TRUE(TD::WaitFor([] { return NewestIs("Newer still"); }, 10000))
        << "the change goes to the same draft";
  });
  // Two drafts were stored and one was changed. A count of three would mean that the change was
  // kept under a new id.
  EXPECT_EQ(DraftStore().Newest(20).size(), 2u);
}

// The window shows before the start asks for the newest draft; what the
// user typed meanwhile stays and the draft stays on disk.
TEST_F(DraftForm, KeysTypedBeforeTheRestoreWin) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_subject", "Typed first"));
    // Stored only now, so the program's own start had no draft to find and the restore posted
    // below is the one under test.
    const Draft stored = Stored("old@example.org", "Stored", "stored text");
    Window()->PostMessage(MSG_RESTORE_DRAFT);
    // Handled after the restore: the window has done with it.
    BMessage pick(MSG_SERVER_SELECTED);
    pick.AddString("server", "after the restore");
    pick.AddString("port", "25");
    Window()->PostMessage(&pick, View());
    // That nothing was restored cannot be waited for, so the visible effect of a later message
    // marks the moment when the form can be checked.
    ASSERT_TRUE(WaitForText("T_server", "after the restore"));
    ExpectForm("", "Typed first", "");
    EXPECT_NE(BarLabel(), "Draft restored");
    Draft loaded;
    EXPECT_EQ(DraftStore().Load(stored.id.String(), &loaded), B_OK);
  });
}

TEST_F(DraftForm, AStartWithALinkFillsFromTheLinkAndKeepsTheDraft) {
  const Draft kept = Stored("old@example.org", "Kept", "kept text");
  Start();
  // The first argument is the program's name, as in argv. The %20 must arrive as a space, and
  // "sales" goes into the To field without a domain.
  App()->SetLaunchArguments({"velmo", "mailto:sales?subject=Price%20list"});
  Run([&] {
    ExpectForm("sales", "Price list", "");
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Quit"}));
    EXPECT_TRUE(WaitForEnd());
  });
  End();
  Draft loaded;
  ASSERT_EQ(DraftStore().Load(kept.id.String(), &loaded), B_OK);
  EXPECT_TRUE(loaded.SameForm(kept));
  EXPECT_EQ(DraftStore().Newest(20).size(), 2u) << "the link's form is a draft of its own";
}

TEST_F(DraftForm, ASuccessfulSendRemovesTheDraftAndAFailedOneKeepsIt) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  Start();
  Run([&] {
    Ready();
    TypeForm("you@example.org", "Send me", "Body");
    ASSERT_TRUE(TD::Type("T_server", "127.0.0.1"));
    const RefusingPort refusing;
    ASSERT_TRUE(TD::Type("T_port", std::to_string(refusing.Port()).c_str()));
    ASSERT_TRUE(TD::Press("B_send"));
    ASSERT_TRUE(TD::WaitFor([] { return BarText() == "Connection to host failed"; }, 10000)) << BarText();
    Draft draft;
    EXPECT_TRUE(TD::WaitFor([&] { return FormDraftOnDisk(&draft) && draft.subject == "Send me"; }))
        << "a failed send keeps the draft";

    // Only the port changes, so the same form goes through the failed send and then the successful
    // one.
    ASSERT_TRUE(TD::Type("T_port", std::to_string(server.Port()).c_str()));
    ASSERT_TRUE(TD::Press("B_send"));
    ASSERT_TRUE(TD::WaitFor([] { return BarText() == "Your Email has been sent"; }, 20000)) << BarText();
    EXPECT_TRUE(TD::WaitFor([&] { return !FormDraftOnDisk(&draft); })) << "a sent form keeps its draft";
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Quit"}));
    EXPECT_TRUE(WaitForEnd());
  });
  End();
  // The check before the quit looks at the form's current id alone. An empty list shows that no
  // draft is left under another id either.
  EXPECT_TRUE(DraftStore().Newest(20).empty()) << "quitting after the send keeps nothing";
  EXPECT_TRUE(server.WaitForMessage(0).found);
}

TEST_F(DraftForm, TheDraftsMenuListsOpensAndDeletes) {
  // Without a subject the label is made from the text, cut here after "without", its first 29
  // characters. The checks below compare only how a label begins, since the time in the brackets
  // differs from run to run.
  Age(Stored("a@example.org", "", "first words of a text without a subject here"), -200);
  Age(Stored("b@example.org", "Second", "b"), -100);
  Start();
  Run([&] {
    Ready();
    ExpectForm("b@example.org", "Second", "b");
    const std::vector<std::string> labels = TD::MenuLabels("M_velmo", {"File", "Drafts"});
    // Two drafts, the separator, which reads as "-", and "Delete draft".
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].rfind("Second  (", 0), 0u) << labels[0];
    EXPECT_EQ(labels[1].rfind("first words of a text without  (", 0), 0u) << labels[1];
    EXPECT_EQ(labels[2], "-");
    EXPECT_EQ(labels[3], "Delete draft");

    // Picked once the menu shows the kept change, so the pick is not
    // made on a menu being filled anew.
    TypeForm("b@example.org", "Second, changed", "b");
    ASSERT_TRUE(TD::WaitFor(
        [] {
          return TD::MenuLabels("M_velmo", {"File", "Drafts"})[0].rfind("Second, changed  (", 0) == 0;
        },
        10000));
    // The label read earlier still fits, its time included, because this draft has not been kept
    // again since.
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Drafts", labels[1]}));
    ExpectForm("a@example.org", "", "first words of a text without a subject here");
    // Opening another draft leaves the changed one on disk, and does not make the opened one the
    // newest.
    EXPECT_TRUE(NewestIs("Second, changed"));

    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Drafts", "Delete draft"}));
    EXPECT_TRUE(TD::WaitFor([] { return DraftStore().Newest(20).size() == 1; }));
    // One draft is left, with the separator and "Delete draft" below it.
    EXPECT_TRUE(TD::WaitFor([] { return TD::MenuLabels("M_velmo", {"File", "Drafts"}).size() == 3; }));
  });
}

// The menu writes when each draft was kept as the locale writes dates:
// C's as before, German's day first.
TEST_F(DraftForm, TheDraftsMenuWritesTheTimeAsTheLocaleDoes) {
  const struct {
    const char* locale;
    const char* format;
  } cases[] = {{"C", "%Y-%m-%d %H:%M"}, {"de_DE.UTF-8", "%d.%m.%Y %H:%M"}};
  Stored("b@example.org", "Second", "b");
  // The time comes from the stored draft and not from the clock, so a minute that turns during the
  // test does not matter.
  const time_t saved = time_t(DraftStore().Newest(1).at(0).saved);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Made only to learn whether the system has the locale, and freed at once. A missing one
    // passes over its own case, where GTEST_SKIP would end the test for the other locale too.
    const locale_t installed = newlocale(LC_TIME_MASK, c.locale, locale_t(0));
    if (installed == locale_t(0)) {
      std::cout << "[  SKIPPED ] " << c.locale << " is not installed (scripts/setup-deps.sh makes it)\n";
      continue;
    }
    freelocale(installed);
    // LC_ALL outranks LC_TIME and LANG, and it is set before Start so that the program comes up
    // with it.
    setenv("LC_ALL", c.locale, 1);
    char when[64];
    struct tm local;
    localtime_r(&saved, &local);
    // Both formats hold digits only, so the locale of the test itself does not change the result.
    // 5 March 2024, 14:07 gives "2024-03-05 14:07" for C and "05.03.2024 14:07" for German.
    strftime(when, sizeof when, c.format, &local);
    Start();
    Run([&] {
      Ready();
      EXPECT_TRUE(TD::WaitFor([&] {
        return TD::MenuLabels("M_velmo", {"File", "Drafts"}).at(0) == std::string("Second  (") + when + ")";
      })) << TD::MenuLabels("M_velmo", {"File", "Drafts"}).at(0);
    });
    // Ends the program within the loop, so that each locale gets a start of its own.
    End();
  }
}

TEST_F(DraftForm, AnUnwritableDraftFolderShowsOneFailureAndTheProgramGoesOn) {
  // Keeping a draft makes the folders, and removing it leaves nothing to restore. The folder must
  // exist before it can be made unwritable.
  const Draft made = Stored("x@example.org", "Made", "the folders");
  ASSERT_EQ(DraftStore().Remove(made.id.String()), B_OK);
  UnwritableFolder locked(DraftStore().Folder());
  if (!locked.Effective()) GTEST_SKIP() << "the folder cannot be made unwritable here";
  Start();
  Run([&] {
    Ready();
    TypeForm("you@example.org", "Nowhere", "to go");
    EXPECT_TRUE(TD::WaitFor([] { return BarText() == "Drafts cannot be saved"; }, 10000)) << BarText();
    ASSERT_TRUE(TD::Type("T_subject", "Still typing"));
    EXPECT_TRUE(WaitForText("T_subject", "Still typing"));
  });
}

TEST_F(DraftForm, ADraftFolderThatIsALinkElsewhereIsNotRestoredAndSaysSoOnce) {
  const Draft theirs = Stored("them@example.org", "Not yours", "kept elsewhere");
  const std::string folder = DraftStore().Folder();
  const std::string foreign = folder + "-foreign";
  // The real folder moves aside and a link takes its place, so the draft can still be reached by
  // the usual path and the link alone is at fault.
  fs::rename(folder, foreign);
  fs::create_directory_symlink(foreign, folder);
  const std::string said = "Drafts are off: ~/.local/state/velmo/drafts is not a folder of your own";
  Start();
  Run([&] {
    Ready();
    EXPECT_TRUE(TD::WaitFor([&] { return BarText() == said; }, 10000)) << BarText();
    EXPECT_EQ(TD::Text("T_subject"), "") << "nothing restored from the foreign folder";
    TypeForm("you@example.org", "Typed", "while drafts are off");
    // Past the pause after which a draft would be written, the one text stays.
    TD::WaitFor([] { return false; }, 2500);
    EXPECT_EQ(BarText(), said);
  });
  // A count of one alone would also fit a file put in place of the old one, so the next check asks
  // for the draft by its name.
  EXPECT_EQ(std::distance(fs::directory_iterator(foreign), fs::directory_iterator()), 1)
      << "nothing written into the foreign folder";
  EXPECT_TRUE(fs::exists(foreign + "/" + theirs.id.String() + ".draft")) << "and nothing removed";
}

}  // namespace
