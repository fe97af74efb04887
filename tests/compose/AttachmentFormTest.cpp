// SPDX-License-Identifier: MIT
// Files attached in the compose form of the running program on the
// offscreen platform: through MSG_ATTACH_FILES, the file chooser and drops
// of file URIs anywhere on the form; the list under the message text, the
// window growing by it and back; the mail that a real SMTP server
// (aiosmtpd) takes, read as a receiver reads it; the checks before a send
// (a vanished file, a changed one, a large total); drafts over a restart,
// the outbox and the replicant's archive.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/AttachmentList.h"
#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "delivery/Outbox.h"
#include "platform/interface/InterfaceDefs.h"
#include "tests/support/CheckedAttachments.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/RealSmtpServer.h"

namespace {
using TD = TestDriver;
namespace fs = std::filesystem;

constexpr float kList = AttachmentList::kHeight;
constexpr char kSent[] = "Your Email has been sent";
constexpr char kRows[] = "L_attachments";

// The start of a PNG file: the MIME database knows it by its bytes too.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class AttachmentForm : public ComposeSend {
 protected:
  std::string File(const std::string& name) const { return fHome.Home() + "/files/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    fHome.WriteFile("files/" + name, bytes);
  }
  void AttachByMessage(const std::vector<std::string>& paths) {
    BMessage attach(MSG_ATTACH_FILES);
    for (const std::string& path : paths) attach.AddString("path", path.c_str());
    Window()->PostMessage(&attach, View());
  }
  static bool RowsAre(const std::vector<std::string>& rows) {
    return TD::WaitFor([&] { return TD::ListRows(kRows) == rows; });
  }
  static std::string Trailing() {
    StatusBarReading bar;
    return TD::ReadStatusBar(kBar, &bar) ? bar.trailingText : "";
  }
  // Waits for the alert titled `title`, answers it with `button` and
  // gives its text.
  static std::string Answer(const char* title, int32 button) {
    AlertReading alert;
    EXPECT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert) && alert.title == title; })) << alert.title;
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Cancel", "Send anyway"}));
    EXPECT_TRUE(TD::AnswerAlert(button));
    return alert.text;
  }
};

BRect Below(BRect frame, float dy) {
  return BRect(frame.left, frame.top + dy, frame.right, frame.bottom + dy);
}

TEST_F(AttachmentForm, TheListShowsUnderTheTextAndTheWindowGrowsByItUntilTheLastGoes) {
  Write("notes.txt", "twelve bytes");
  Write("photo.jpg", std::string(340 * 1024, 'x'));
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_port", "25"));
    EXPECT_EQ(TD::CountViews(kRows), 0) << "no list before a file is attached";
    const Frames before = Now();

    AttachByMessage(
        {File("notes.txt"), File("photo.jpg"), File("gone.pdf"), "relative.txt", File("notes.txt")});
    ASSERT_TRUE(RowsAre({"notes.txt  (12 bytes)", "photo.jpg  (340 KiB)"})) << TD::ListRows(kRows).size();
    EXPECT_TRUE(WaitForText("S_attachments_total", "2 files, 340 KiB"));
    EXPECT_TRUE(TD::WaitFor([] {
      return Trailing() == "Not attached: gone.pdf: entry not found; relative.txt: Not an absolute path";
    })) << Trailing();
    ASSERT_TRUE(TD::WaitFor([&] { return Now().window.Height() == before.window.Height() + kList; }));
    const Frames shown = Now();
    EXPECT_EQ(shown.window.LeftTop(), before.window.LeftTop());
    const BRect message = before.children.at("SV_Message");
    EXPECT_EQ(shown.children.at("SV_Message"), message) << "the message text keeps its frame";
    EXPECT_EQ(shown.children.at("V_attachments"),
              BRect(3, message.bottom, before.window.Width() - 3, message.bottom + kList));
    for (const char* moved : {"SB_status_sent", "B_send", "B_send_quit"})
      EXPECT_EQ(shown.children.at(moved), Below(before.children.at(moved), kList)) << moved;
    for (const char* kept : {"T_from", "T_to", "T_subject", "T_server", "T_port"})
      EXPECT_EQ(shown.children.at(kept), before.children.at(kept)) << kept;

    // A row's Remove button, then Delete on the selected last one.
    std::string spoken;
    ASSERT_TRUE(TD::PressRowButton(kRows, 0, &spoken));
    EXPECT_EQ(spoken, "Remove notes.txt  (12 bytes)");
    ASSERT_TRUE(RowsAre({"photo.jpg  (340 KiB)"}));
    EXPECT_TRUE(WaitForText("S_attachments_total", "1 file, 340 KiB"));
    ASSERT_TRUE(TD::ClickRow(kRows, 0));
    ASSERT_TRUE(TD::PressKeyWhereFocused(B_DELETE));
    TD::WaitFor([&] { return Now().window == before.window; });
    const Frames hidden = Now();
    EXPECT_EQ(hidden.window, before.window);
    for (const auto& [name, frame] : before.children) EXPECT_EQ(hidden.children.at(name), frame) << name;
  });
}

// A drop of file URIs attaches the local files among them, on the
// message text and the address lines as on the form's background; the
// texts stay as they were. The message the views make of a drop does the
// same when it comes from elsewhere.
TEST_F(AttachmentForm, ADropOfFileUrisAttachesTheLocalFilesWhereverItLands) {
  Write("a b.txt", "a");
  Write("caf\xC3\xA9.txt", "bb");
  Write("third.txt", "ccc");
  Write("fourth.txt", "dddd");
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_port", "25"));
    ASSERT_TRUE(TD::Type("T_to", "you@example.net"));
    const std::string list = "# dragged from a file manager\r\nfile://" + File("a%20b.txt") +
                             "\r\nhttp://example.org/x.txt\r\nfile://elsewhere.example" + File("third.txt") +
                             "\r\nfile://localhost" + File("caf%C3%A9.txt") + "\r\n";
    EXPECT_TRUE(TD::Drop("T_msg", BPoint(20, 20), "text/uri-list", list));
    ASSERT_TRUE(RowsAre({"a b.txt  (1 byte)", "caf\xC3\xA9.txt  (2 bytes)"}));
    EXPECT_TRUE(TD::Drop("T_to", BPoint(20, 5), "text/uri-list", "file:" + File("third.txt")));
    ASSERT_TRUE(RowsAre({"a b.txt  (1 byte)", "caf\xC3\xA9.txt  (2 bytes)", "third.txt  (3 bytes)"}));
    BMessage drop(B_SIMPLE_DATA);
    const std::string fourth = "file://" + File("fourth.txt") + "\r\n";
    drop.AddData("text/uri-list", B_MIME_TYPE, fourth.data(), ssize_t(fourth.size()));
    Window()->PostMessage(&drop, View());
    ASSERT_TRUE(RowsAre({"a b.txt  (1 byte)", "caf\xC3\xA9.txt  (2 bytes)", "third.txt  (3 bytes)",
                         "fourth.txt  (4 bytes)"}));
    EXPECT_EQ(TD::Text("T_msg"), "");
    EXPECT_EQ(TD::Text("T_to"), "you@example.net");
    // Text and links that are no local file are taken as before.
    EXPECT_TRUE(TD::Drop("T_msg", BPoint(20, 20), "text/plain", "dropped words"));
    EXPECT_TRUE(WaitForText("T_msg", "dropped words"));
    EXPECT_EQ(TD::ListRows(kRows).size(), 4u);
  });
}

// File > "Attach file…" (Ctrl+Shift+A) opens the chooser; the files picked
// in it are attached.
TEST_F(AttachmentForm, TheChooserAttachesEveryFilePicked) {
  Write("one.txt", "1");
  Write("two.txt", "22");
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_port", "25"));
    EXPECT_EQ(TD::MenuShortcuts("M_velmo", {"File"})[2], "Ctrl+Shift+A");
    ASSERT_TRUE(TD::PressKey("Velmo", 'a', B_COMMAND_KEY | B_SHIFT_KEY));
    ASSERT_TRUE(TD::WaitFor([&] {
      return TD::ChooseFiles(fHome.Home() + "/files", {"one.txt", "two.txt"});
    }));
    ASSERT_TRUE(RowsAre({"one.txt  (1 byte)", "two.txt  (2 bytes)"}));
  });
}

TEST_F(AttachmentForm, TheServerGetsEachFileWholeWithItsType) {
  Write("notes.txt", "plain\nlines\n");
  Write("picture.png", kPng + std::string(5000, '\x07'));
  Write("data.velmo-unknown", std::string("\x00\x01\x02\xff", 4));
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()), "you@example.net", "Files", "See the files.");
    AttachByMessage({File("notes.txt"), File("picture.png"), File("data.velmo-unknown")});
    ASSERT_EQ(TD::WaitFor([] { return TD::ListRows(kRows).size() == 3; }), true);
    SendUntil("B_send", kSent, kSuccess);
  });
  ASSERT_TRUE(server.WaitForMessage(0).found);
  EXPECT_EQ(CheckedAttachments(server.Folder() + "/0.eml",
                               {File("notes.txt"), File("picture.png"), File("data.velmo-unknown")}),
            (std::vector<std::string>{"type multipart/mixed", "text " + HexOf("See the files."),
                                      ArrivedLine("notes.txt", "text/plain"),
                                      ArrivedLine("picture.png", "image/png"),
                                      ArrivedLine("data.velmo-unknown", "application/octet-stream")}));
}

TEST_F(AttachmentForm, AFileGoneBeforeTheSendStopsItNamingTheFile) {
  Write("here.txt", "here");
  Write("gone.txt", "soon gone");
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    AttachByMessage({File("here.txt"), File("gone.txt")});
    ASSERT_TRUE(TD::WaitFor([] { return TD::ListRows(kRows).size() == 2; }));
    fs::remove(File("gone.txt"));
    ASSERT_TRUE(TD::Press("B_send"));
    EXPECT_TRUE(TD::WaitFor([] { return Trailing() == "gone.txt: entry not found"; })) << Trailing();
    StatusBarReading bar;
    ASSERT_TRUE(TD::ReadStatusBar(kBar, &bar));
    EXPECT_EQ(bar.color, Opaque(kFailure));
    EXPECT_TRUE(Outbox().Names().empty());
  });
  EXPECT_TRUE(server.Lines().empty()) << server.Lines().front();
}

// The draft keeps each file's path, size and change time; after a
// restart the list is back, and a file changed since is named before the
// send, which goes only when the user says so.
TEST_F(AttachmentForm, ADraftKeepsThemOverARestartAndAChangedFileIsAskedAbout) {
  Write("report.txt", "first version");
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_port", "25"));
    AttachByMessage({File("report.txt")});
    ASSERT_TRUE(RowsAre({"report.txt  (13 bytes)"}));
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Quit"}));
    EXPECT_TRUE(WaitForEnd());
  });
  End();
  const std::vector<Draft> kept = DraftStore().Newest(1);
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(kept[0].attachments.size(), 1u);
  EXPECT_EQ(kept[0].attachments[0].path, File("report.txt").c_str());
  EXPECT_EQ(kept[0].attachments[0].size, 13);

  Write("report.txt", "the second version");
  Start();
  Run([&] {
    ASSERT_TRUE(RowsAre({"report.txt  (13 bytes)"}));
    // Grown once: the stored frame left the list out.
    EXPECT_TRUE(TD::WaitFor([&] { return Now().window.Height() == kDefaultWindowFrame.Height() + kList; }));
    Fill("127.0.0.1", std::to_string(server.Port()));
    ASSERT_TRUE(TD::Press("B_send"));
    EXPECT_EQ(Answer("Attachment changed", 0),
              "This file changed since it was attached: report.txt.\n\nThe mail takes it as it is now.");
    EXPECT_TRUE(TD::WaitFor([] { return Trailing() == "Not sent"; })) << Trailing();
    ASSERT_TRUE(TD::Press("B_send"));
    Answer("Attachment changed", 1);
    EXPECT_TRUE(TD::WaitFor([] { return Trailing() == kSent; })) << Trailing();
  });
  const RealSmtpServer::Message sent = server.WaitForMessage(0);
  ASSERT_TRUE(sent.found);
  EXPECT_EQ(CheckedAttachments(server.Folder() + "/0.eml", {File("report.txt")}).back(),
            ArrivedLine("report.txt", "text/plain"));
}

// A mail link starts a new form: the form before, with its files, stays
// a draft, and the new one has none.
TEST_F(AttachmentForm, AMailLinkLeavesTheFilesWithTheDraftBefore) {
  Write("kept.txt", "kept");
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_port", "25"));
    ASSERT_TRUE(TD::Type("T_subject", "With a file"));
    AttachByMessage({File("kept.txt")});
    ASSERT_TRUE(RowsAre({"kept.txt  (4 bytes)"}));
    const Frames attached = Now();
    BMessage link(MSG_ARGUMENT);
    link.AddString("Argument", "mailto:new@example.org?subject=Fresh");
    Window()->PostMessage(&link);
    ASSERT_TRUE(WaitForText("T_subject", "Fresh"));
    EXPECT_TRUE(RowsAre({}));
    EXPECT_TRUE(TD::WaitFor([&] { return Now().window.Height() == attached.window.Height() - kList; }));
  });
  const std::vector<Draft> drafts = DraftStore().Newest(2);
  ASSERT_EQ(drafts.size(), 2u);
  for (const Draft& draft : drafts)
    EXPECT_EQ(draft.attachments.size(), draft.subject == "With a file" ? 1u : 0u) << draft.subject.String();
}

// Past 20 MiB in all the send asks first; a cancel sends nothing.
TEST_F(AttachmentForm, PastTwentyMiBTheSendAsksFirst) {
  Write("big.bin", "");
  ASSERT_EQ(truncate(File("big.bin").c_str(), 21 * 1024 * 1024), 0);
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    AttachByMessage({File("big.bin")});
    ASSERT_TRUE(RowsAre({"big.bin  (21 MiB)"}));
    EXPECT_TRUE(WaitForText("S_attachments_total", "1 file, 21 MiB"));
    ASSERT_TRUE(TD::Press("B_send"));
    EXPECT_EQ(Answer("Large attachments", 0),
              "The attachments take 21 MiB. Many mail servers refuse mails past 20 MiB.");
    EXPECT_TRUE(TD::WaitFor([] { return Trailing() == "Not sent"; })) << Trailing();
    EXPECT_TRUE(Outbox().Names().empty());
  });
  EXPECT_TRUE(server.Lines().empty()) << server.Lines().front();
}

// File > "Send later": the outbox holds the mail with its files, and the
// draft beside it lists them; the form starts afresh without them.
TEST_F(AttachmentForm, SendLaterQueuesTheFilesWithTheMail) {
  Write("later.txt", "for later");
  Start();
  Run([&] {
    Fill("127.0.0.1", "2525");
    AttachByMessage({File("later.txt")});
    ASSERT_TRUE(RowsAre({"later.txt  (9 bytes)"}));
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Send later"}));
    ASSERT_TRUE(TD::WaitFor([] { return Outbox().Names().size() == 1; }));
    EXPECT_TRUE(TD::WaitFor([] { return TD::ListRows(kRows).empty(); }));
  });
  // The whole file: a look at the outbox reads only the header.
  OutboxMail queued;
  ASSERT_EQ(
      Outbox::Decode(fHome.ReadFile(".local/state/velmo/outbox/new/" + Outbox().Names().front()), &queued),
      B_OK);
  EXPECT_NE(queued.message.find("Content-Disposition: attachment;\r\n filename=\"later.txt\"\r\n"),
            std::string::npos)
      << queued.message;
  EXPECT_NE(queued.message.find("Zm9yIGxhdGVy"), std::string::npos) << "the file's bytes in base64";
  Draft draft;
  ASSERT_EQ(DraftStore::Decode(queued.draft, &draft), B_OK);
  ASSERT_EQ(draft.attachments.size(), 1u);
  EXPECT_EQ(draft.attachments[0].path, File("later.txt").c_str());
}

}  // namespace
