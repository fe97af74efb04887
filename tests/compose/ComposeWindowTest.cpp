// SPDX-License-Identifier: MIT
// The main window and the application around the compose form, in the
// running program: About, the stored frame, the ways to quit, drops, the
// menu picks, mail links and the launch arguments that carry them.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "tests/support/DesktopHome.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;

constexpr BRect kDefaultFrame(30, 40, 495, 538);

BRect FrameIn(const BMessage& settings) {
  BRect frame;
  settings.FindRect(kWindowFrameKey.name, &frame);
  return frame;
}

class ComposeWindow : public VelmoFixture {
 protected:
  void Ready() { ASSERT_TRUE(WaitForText("T_from", kSender)); }

  // Posts `message` to the compose view through the main window.
  void PostToView(const BMessage& message) { Window()->PostMessage(&message, View()); }

  // Waits until the main window has handled everything posted to it
  // before this call: a server pick queued behind it has reached the form.
  void Settle() {
    static int round = 0;
    const std::string mark = "settled " + std::to_string(++round);
    BMessage pick(MSG_SERVER_SELECTED);
    pick.AddString("server", mark.c_str());
    pick.AddString("port", "25");
    PostToView(pick);
    ASSERT_TRUE(WaitForText("T_server", mark));
  }

  // The frame the application holds in memory.
  bool WaitForFrameInMemory(BRect frame) {
    return WaitLocked(App(), [&] { return FrameIn(App()->Config()) == frame; });
  }

  void ExpectForm(const char* to, const char* subject, const char* text) {
    EXPECT_TRUE(WaitForText("T_to", to)) << TD::Text("T_to");
    EXPECT_TRUE(WaitForText("T_subject", subject)) << TD::Text("T_subject");
    EXPECT_TRUE(WaitForText("T_msg", text)) << TD::Text("T_msg");
  }
};

TEST_F(ComposeWindow, AboutShowsItsBox) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "About"}));
    AlertReading about;
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&about); }));
    EXPECT_EQ(about.title, "Velmo V0.9.0");
    EXPECT_EQ(about.text.rfind("Velmo V0.9.0\nA very simple mail sender.\n\n", 0), 0u) << about.text;
    EXPECT_GT(about.text.size(), strlen("Velmo V0.9.0\nA very simple mail sender.\n\n"));
    EXPECT_EQ(about.type, B_INFO_ALERT);
    EXPECT_EQ(about.buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(TD::AnswerAlert(0));
    EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&about); }));
    Settle();  // the window's thread is free again
  });
}

TEST_F(ComposeWindow, MovesAndResizesAreKeptInMemoryAndWrittenAtExit) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::MoveWindow("Velmo", BPoint(100, 120)));
    EXPECT_TRUE(WaitForFrameInMemory(BRect(100, 120, 565, 618)));
    ASSERT_TRUE(TD::ResizeWindow("Velmo", 500, 400));
    EXPECT_TRUE(WaitForFrameInMemory(BRect(100, 120, 600, 520)));
    EXPECT_EQ(fHome.ReadFile(kSettingsFile), "") << "nothing is written before the program ends";
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Quit"}));
    EXPECT_TRUE(WaitForEnd());
  });
  End();
  EXPECT_EQ(FrameIn(StoredSettings()), BRect(100, 120, 600, 520));

  Start();
  Run([&] {
    BRect frame;
    EXPECT_TRUE(TD::WaitFor([&] {
      return TD::WidgetFrame("Velmo", &frame) && frame == BRect(100, 120, 600, 520);
    })) << "the next start opens at the stored frame";
  });
}

// Each way also keeps the typed form as the newest draft.
TEST_F(ComposeWindow, QuitMenuCloseBoxAndCtrlQEndTheProgramAndSaveTheSettingsAndTheDraft) {
  struct Way {
    const char* what;
    std::function<bool()> quit;
  };
  const Way ways[] = {
      {"File > Quit",
       [] {
         return TD::PickMenuItem("M_velmo", {"File", "Quit"});
       }},
      {"close box", [] { return TD::CloseWindow("Velmo"); }},
      {"Ctrl+Q", [] { return TD::PressKey("Velmo", 'q', B_COMMAND_KEY); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    fHome.WriteFile(kSettingsFile, "");
    Start();
    EXPECT_EQ(Run([&] {
                Ready();
                ASSERT_TRUE(TD::Type("T_subject", way.what));
                ASSERT_TRUE(TD::Type("T_msg", "Typed just now"));
                ASSERT_TRUE(way.quit());
                EXPECT_TRUE(WaitForEnd());
              }),
              B_OK);
    EXPECT_EQ(BLooper::CountRunningLoopers(), 0) << "every thread has ended";
    End();
    EXPECT_EQ(FrameIn(StoredSettings()), kDefaultFrame);
    const std::vector<Draft> newest = DraftStore().Newest(1);
    ASSERT_EQ(newest.size(), 1u) << "no draft kept";
    EXPECT_EQ(newest[0].subject, way.what);
    EXPECT_EQ(newest[0].text, "Typed just now");
    ASSERT_EQ(DraftStore().Remove(newest[0].id.String()), B_OK);
  }
}

TEST_F(ComposeWindow, DroppedDataIsSwallowedEverywhere) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_to", "you@example.net"));
    BMessage drop(B_SIMPLE_DATA);
    drop.AddString("text/plain", "dropped");
    PostToView(drop);
    Window()->PostMessage(&drop);
    App()->PostMessage(&drop);
    // And a real drop onto the form's own background, between its children.
    EXPECT_TRUE(TD::Drop("MainView", BPoint(1, 460), "text/plain", "dropped"));
    Settle();
    WaitLocked(App(), [] { return true; });
    EXPECT_TRUE(App()->IsRunning());
    EXPECT_EQ(TD::Text("T_to"), "you@example.net");
    EXPECT_EQ(TD::Text("T_msg"), "");
    AlertReading alert;
    EXPECT_FALSE(TD::FindAlert(&alert));
  });
}

// "Add new contact" where the People editor cannot start: a stop alert
// says so and why, and the window goes on. The desktop's folders (a home
// of their own, in place of the fixture's) hold no such program.
class AddNewContact : public ComposeWindow {
 protected:
  DesktopHome fDesktop;
};

TEST_F(AddNewContact, AnEditorThatCannotStartIsToldInAnAlert) {
  const std::string prefix = "The People editor could not be started: ";
  const std::string notFound = prefix + "no program for editing contacts was found on this computer.";
  struct Case {
    const char* what;
    const char* program;  // the desktop entry's, under the home; none when null
    mode_t mode;          // of the program's file; none when 0
    std::string text;
  };
  const Case cases[] = {
      {"no program for contacts", nullptr, 0, notFound},
      {"the entry's program is missing", "bin/velmo-people", 0, notFound},
      {"the entry's program may not be run", "bin/velmo-people", 0644,
       prefix + "its program may not be run."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(fDesktop.DataHome());
    std::filesystem::remove(fDesktop.ConfigDir() + "/mimeapps.list");
    if (c.program) {
      const std::string program = fDesktop.Home() + "/" + c.program;
      fDesktop.WriteFile(".local/share/applications/velmo-people.desktop",
                         "[Desktop Entry]\nType=Application\nName=Velmo People\nExec=" + program +
                             "\nMimeType=application/x-person;\n");
      fDesktop.WriteFile(".config/mimeapps.list",
                         "[Default Applications]\napplication/x-person=velmo-people.desktop\n");
      if (c.mode) {
        fDesktop.WriteFile(c.program, "#!/bin/sh\n");
        chmod(program.c_str(), c.mode);
      }
    }
    Start();
    Run([&] {
      ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Preferences", "Add new contact"}));
      AlertReading alert;
      ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
      EXPECT_EQ(alert.title, "Add new contact");
      EXPECT_EQ(alert.text, c.text);
      EXPECT_EQ(alert.type, B_STOP_ALERT);
      EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
      ASSERT_TRUE(TD::AnswerAlert(0));
      EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
      Settle();  // the window's thread is free again
    });
    End();
  }
}

// The message text holds 4 MiB: a paste that would pass it is refused at
// once, the text stays as it was and the status bar says why; a paste up
// to it lands whole, as does one that replaces the whole text. A word too
// long to lay out is refused too.
TEST_F(ComposeWindow, APasteOverTheMessageBoundIsRefusedAndOneWithinItLands) {
  constexpr size_t kBound = 4 * 1024 * 1024;
  const std::string typed = "Dear you,\n";
  // Lines of 72 characters.
  auto lines = [](size_t bytes, char letter) {
    std::string text(bytes, letter);
    for (size_t at = 71; at < text.size(); at += 72) text[at] = '\n';
    return text;
  };
  const std::string within = lines(kBound - typed.size(), 'w');
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_msg", typed.c_str()));
    ASSERT_TRUE(TD::Paste("T_msg", within + "x"));
    EXPECT_TRUE(TD::Text("T_msg") == typed)
        << "a byte over the bound: " << TD::Text("T_msg").size() << " bytes";
    StatusBarReading bar;
    auto says = [&](const std::string& words) {
      return TD::WaitFor(
          [&] { return TD::ReadStatusBar("SB_status_sent", &bar) && bar.trailingText == words; });
    };
    EXPECT_TRUE(says("Too long: the message text holds at most 4 MiB")) << bar.trailingText;
    EXPECT_EQ(bar.color, (rgb_color{255, 100, 100, 255}));
    ASSERT_TRUE(TD::Paste("T_msg", "a word of " + std::string(1001, 'o') + "ver a thousand"));
    EXPECT_TRUE(TD::Text("T_msg") == typed) << "a word too long: " << TD::Text("T_msg").size() << " bytes";
    EXPECT_TRUE(says("Not pasted: a word is longer than 1000 characters")) << bar.trailingText;

    // (Compared whole, but never printed: the texts are long.)
    ASSERT_TRUE(TD::Paste("T_msg", within));
    std::string shown = TD::Text("T_msg");
    EXPECT_TRUE(shown == typed + within) << "the bound exactly, at the cursor: " << shown.size() << " bytes";
    const std::string replacing = lines(kBound, 'r');
    ASSERT_TRUE(TD::Paste("T_msg", replacing, true));
    shown = TD::Text("T_msg");
    EXPECT_TRUE(shown == replacing) << "in place of the whole text: " << shown.size() << " bytes";
  });
}

// A real pick from People files is tested with the menus; here, the
// message itself, also without its field.
TEST_F(ComposeWindow, RecipientSelectedReplacesTo) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_to", "one@example.net, two@example.net"));
    BMessage pick(MSG_RECIPIENT_SELECTED);
    pick.AddString("email", "boss@example.org");
    PostToView(pick);
    EXPECT_TRUE(WaitForText("T_to", "boss@example.org"));
    PostToView(BMessage(MSG_RECIPIENT_SELECTED));  // without its field
    EXPECT_TRUE(WaitForText("T_to", ""));
  });
}

TEST_F(ComposeWindow, MailLinkReplacesToSubjectAndTheWholeText) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_to", "typed@example.net"));
    ASSERT_TRUE(TD::Type("T_subject", "Typed"));
    ASSERT_TRUE(TD::Type("T_msg", "Typed\ntext"));
    BMessage link(MSG_ARGUMENT);
    link.AddString("Argument", "mailto:sales?subject=Offer&body=Hello%20there");
    Window()->PostMessage(&link);
    ExpectForm("sales", "Offer", "Hello there");
    EXPECT_EQ(TD::Text("T_from"), kSender);
    EXPECT_EQ(TD::Text("T_port"), "25");

    BMessage bare(MSG_ARGUMENT);
    bare.AddString("Argument", "MAILTO:team");
    Window()->PostMessage(&bare);
    ExpectForm("team", "", "");

    // What only another program can send changes nothing.
    ASSERT_TRUE(TD::Type("T_subject", "Kept"));
    std::vector<BMessage> ignored{BMessage(MSG_ARGUMENT)};
    for (const char* text : {"mailto", "", "mail:x"}) {
      ignored.emplace_back(MSG_ARGUMENT);
      ignored.back().AddString("Argument", text);
    }
    for (const BMessage& message : ignored) Window()->PostMessage(&message);
    Settle();
    ExpectForm("team", "Kept", "");
  });
}

// A later launch's arguments reach the application as B_ARGV_RECEIVED;
// the first argument that begins with "mailto:", in any case, and only
// that one, goes on to the window unchanged.
TEST_F(ComposeWindow, ArgvReceivedTakesOnlyTheFirstLink) {
  struct Case {
    std::vector<std::string> argv;
    const char* to;  // "" when nothing is taken: To keeps "kept"
    const char* subject;
  };
  const Case cases[] = {
      {{"velmo", "first", "MAILTO:sales?SUBJECT=Hi"}, "sales", "Hi"},
      {{"velmo", "mailto:one?subject=1", "mailto:two?subject=2"}, "one", "1"},
      {{"velmo", "mail", "mailto", "mailbox:x", "xmailto:y"}, nullptr, nullptr},
      {{"velmo"}, nullptr, nullptr},
  };
  Start();
  Run([&] {
    Ready();
    int round = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.argv.back());
      ASSERT_TRUE(TD::Type("T_to", "kept"));
      ASSERT_TRUE(TD::Type("T_subject", "kept"));
      BMessage handOver(B_ARGV_RECEIVED);
      for (const std::string& argument : c.argv) handOver.AddString("argv", argument.c_str());
      App()->PostMessage(&handOver);
      // The application handles new settings after the arguments; once it
      // has written them, whatever ArgvReceived posted is in the window's
      // queue ahead of Settle's pick.
      BMessage settings(MSG_SETTINGS);
      settings.AddInt32("round", ++round);
      App()->PostMessage(&settings);
      ASSERT_TRUE(TD::WaitFor([&] { return StoredSettings().FindInt32("round") == round; }));
      Settle();
      EXPECT_EQ(TD::Text("T_to"), c.to ? c.to : "kept");
      EXPECT_EQ(TD::Text("T_subject"), c.subject ? c.subject : "kept");
    }
  });
}

TEST_F(ComposeWindow, LaunchArgumentsFillTheFormAtStart) {
  Start();
  App()->SetLaunchArguments({"velmo", "first", "mailto:sales?subject=Price%20list", "mailto:other"});
  Run([&] { ExpectForm("sales", "Price list", ""); });
}

}  // namespace
