// SPDX-License-Identifier: MIT
// The Cc and Bcc lines of the compose form in the running program on the
// offscreen platform: hidden until View > "Cc and Bcc" (or its key) shows
// them, the window growing by their height and back; filled from a link
// and from a draft that survives a restart; and a send through a real SMTP
// server (aiosmtpd) that gives Cc to the header and the envelope and Bcc
// to the envelope alone, with the envelope kept beside the sent copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/SettingsKeys.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "delivery/Outbox.h"
#include "platform/interface/InterfaceDefs.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/RealSmtpServer.h"

namespace {
using TD = TestDriver;
namespace fs = std::filesystem;

constexpr float kLines = VelmoView::kCopyLinesHeight;
constexpr char kSent[] = "Your Email has been sent";

class CopyLines : public ComposeSend {
 protected:
  bool Shown() const {
    bool shown = false;
    Locked([&] { shown = View()->CopyLinesShown(); });
    return shown;
  }
  static void ChooseCcAndBcc() { ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"View", "Cc and Bcc"})); }
  std::string DataHome() const { return fHome.Home() + "/.local/share"; }
};

BRect Below(BRect frame, float dy) {
  return BRect(frame.left, frame.top + dy, frame.right, frame.bottom + dy);
}

TEST_F(CopyLines, TheViewMenuShowsThemAndHidesThemWhileEmpty) {
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_port", "25"));
    EXPECT_EQ(TD::MenuLabels("M_velmo", {"View"}), std::vector<std::string>{"Cc and Bcc"});
    EXPECT_EQ(TD::CountViews("T_cc"), 0) << "no line before it is asked for";
    const Frames before = Now();

    ChooseCcAndBcc();
    TD::WaitFor([&] { return Shown() && Now().window.Height() == before.window.Height() + kLines; });
    ASSERT_TRUE(Shown());
    const Frames shown = Now();
    EXPECT_EQ(shown.window.Height(), before.window.Height() + kLines) << "the window grows by the lines";
    EXPECT_EQ(shown.window.LeftTop(), before.window.LeftTop());
    const BRect to = before.children.at("T_to");
    EXPECT_EQ(shown.children.at("T_cc"), BRect(3, to.top + 22, to.right, to.bottom + 22));
    EXPECT_EQ(shown.children.at("T_bcc"), BRect(3, to.top + 44, to.right, to.bottom + 44));
    for (const char* moved : {"T_subject", "T_server", "T_port", "SV_Message", "SB_status_sent", "B_send"})
      EXPECT_EQ(shown.children.at(moved), Below(before.children.at(moved), kLines)) << moved;
    for (const char* kept : {"T_from", "T_to"}) EXPECT_EQ(shown.children.at(kept), before.children.at(kept));
    for (const char* name : {"T_cc", "T_bcc"}) {
      BRect peer;
      EXPECT_TRUE(TD::WaitFor([&] {
        return TD::WidgetFrame(name, &peer) && peer == shown.children.at(name);
      })) << name;
    }
    EXPECT_EQ(TD::AccessibleName("T_cc"), "Cc");

    // With an address in a line, choosing it again keeps them.
    ASSERT_TRUE(TD::Type("T_bcc", "hidden@example.org"));
    ChooseCcAndBcc();
    ASSERT_TRUE(TD::PressKey("Velmo", 'c', B_COMMAND_KEY | B_SHIFT_KEY));
    ASSERT_TRUE(TD::Type("T_subject", "after the choices"));
    ASSERT_TRUE(WaitForText("T_subject", "after the choices"));
    EXPECT_TRUE(Shown());

    // Emptied, the key hides them and every frame is as it was.
    ASSERT_TRUE(TD::Type("T_bcc", ""));
    ASSERT_TRUE(WaitForText("T_bcc", ""));
    ASSERT_TRUE(TD::PressKey("Velmo", 'c', B_COMMAND_KEY | B_SHIFT_KEY));
    // The window's frame, and with it its views', follow once the display
    // has made the window smaller again.
    TD::WaitFor([&] { return !Shown() && Now().window == before.window; });
    EXPECT_FALSE(Shown());
    const Frames hidden = Now();
    EXPECT_EQ(hidden.window, before.window);
    for (const auto& [name, frame] : before.children) EXPECT_EQ(hidden.children.at(name), frame) << name;
  });
}

// The settings keep the window as it is without the lines, so that the
// next start, which shows them only when asked, opens it as it was left.
TEST_F(CopyLines, TheStoredFrameLeavesTheLinesOut) {
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_port", "25"));
    ChooseCcAndBcc();
    // The display has the grown window before the user moves it.
    ASSERT_TRUE(TD::WaitFor([&] {
      BRect shown;
      return TD::WidgetFrame("Velmo", &shown) && shown.Height() == kDefaultWindowFrame.Height() + kLines;
    }));
    ASSERT_TRUE(TD::MoveWindow("Velmo", BPoint(100, 120)));
    EXPECT_TRUE(TD::WaitFor([&] { return Now().window.LeftTop() == BPoint(100, 120); }));
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Quit"}));
    EXPECT_TRUE(WaitForEnd());
  });
  End();
  BRect stored;
  ASSERT_EQ(StoredSettings().FindRect(kWindowFrameKey.name, &stored), B_OK);
  EXPECT_EQ(stored, BRect(100, 120, 100 + kDefaultWindowFrame.Width(), 120 + kDefaultWindowFrame.Height()));
}

TEST_F(CopyLines, ALinkFillsThemAndADraftKeepsThemOverARestart) {
  Start();
  App()->SetLaunchArguments({"velmo", "mailto:a@x.org?cc=Bo%20%3Cb@x.org%3E&bcc=c@x.org&subject=Copies"});
  Run([&] {
    ASSERT_TRUE(WaitForText("T_cc", "Bo <b@x.org>"));
    EXPECT_TRUE(WaitForText("T_bcc", "c@x.org"));
    EXPECT_TRUE(WaitForText("T_to", "a@x.org"));
    EXPECT_TRUE(Shown());
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Quit"}));
    EXPECT_TRUE(WaitForEnd());
  });
  End();
  Start();
  Run([&] {
    EXPECT_TRUE(WaitForText("T_cc", "Bo <b@x.org>"));
    EXPECT_TRUE(WaitForText("T_bcc", "c@x.org"));
    EXPECT_TRUE(WaitForText("T_subject", "Copies"));
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(TD::WaitFor([&] { return Now().window.Height() == kDefaultWindowFrame.Height() + kLines; }))
        << Now().window.Height();
  });
}

TEST_F(CopyLines, CcGoesToTheHeaderAndTheEnvelopeBccToTheEnvelopeOnly) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()), "you@example.net", "Copies", "Hi all");
    ChooseCcAndBcc();
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("T_cc") == 1; }));
    ASSERT_TRUE(TD::Type("T_cc", "Bo <bo@example.org>, cy@example.org"));
    ASSERT_TRUE(TD::Type("T_bcc", "Hidden One <hidden@example.org>, you@example.net"));
    SendUntil("B_send", kSent, kSuccess);
  });
  const RealSmtpServer::Message m = server.WaitForMessage(0);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.to, (std::vector<std::string>{"you@example.net", "bo@example.org", "cy@example.org",
                                            "hidden@example.org"}));
  const std::string header = m.data.substr(0, m.data.find("\r\n\r\n") + 2);
  EXPECT_NE(header.find("\r\nTo: you@example.net\r\nCc: Bo <bo@example.org>, cy@example.org\r\n"),
            std::string::npos)
      << header;
  for (const char* hidden : {"hidden", "Hidden", "Bcc"})
    EXPECT_EQ(m.data.find(hidden), std::string::npos) << hidden;

  // The sent copy is the stored message; its envelope, beside it, names
  // every recipient.
  std::vector<fs::path> copies, envelopes;
  for (const auto& entry : fs::directory_iterator(DataHome() + "/velmo/sent/new"))
    copies.push_back(entry.path());
  for (const auto& entry : fs::directory_iterator(DataHome() + "/velmo/envelopes"))
    envelopes.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_EQ(envelopes.size(), 1u);
  EXPECT_EQ(envelopes[0].filename(), copies[0].filename());
  EXPECT_EQ(fHome.ReadFile(fs::relative(copies[0], fHome.Home())), m.data);
  EXPECT_EQ(fHome.ReadFile(fs::relative(envelopes[0], fHome.Home())),
            "MAIL FROM:<me@example.org>\n"
            "RCPT TO:<you@example.net>\n"
            "RCPT TO:<bo@example.org>\n"
            "RCPT TO:<cy@example.org>\n"
            "RCPT TO:<hidden@example.org>\n");
}

// File > "Send later" keeps the same envelope and header as a send.
TEST_F(CopyLines, SendLaterKeepsCcAndBcc) {
  Start();
  Run([&] {
    Fill("127.0.0.1", "2525", "you@example.net", "Copies", "Hi all");
    ChooseCcAndBcc();
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("T_cc") == 1; }));
    ASSERT_TRUE(TD::Type("T_cc", "Bo <bo@example.org>"));
    ASSERT_TRUE(TD::Type("T_bcc", "hidden@example.org"));
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Send later"}));
    ASSERT_TRUE(TD::WaitFor([] { return Outbox().Names().size() == 1; }));
  });
  OutboxMail queued;
  ASSERT_EQ(Outbox().Look(Outbox().Names().front(), &queued), B_OK);
  EXPECT_EQ(queued.recipients,
            (std::vector<std::string>{"you@example.net", "bo@example.org", "hidden@example.org"}));
  EXPECT_NE(queued.message.find("\r\nCc: Bo <bo@example.org>\r\n"), std::string::npos) << queued.message;
  EXPECT_EQ(queued.message.find("hidden"), std::string::npos);
}

}  // namespace
