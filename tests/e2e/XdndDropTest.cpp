// SPDX-License-Identifier: MIT
// Real drops on the real velmo window under a window manager: a drag
// source of the test's own (XdndSource) speaks XDND with the window as a
// file manager or a browser does, and what the window took is checked in
// the mail a real SMTP server stored.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>

#include "tests/support/DesktopTest.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XdndSource.h"

namespace {

// The file URI of an absolute path, as a file manager writes it (RFC 8089):
// every byte but the unreserved ones and "/" percent-encoded.
std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
      uri += char(c);
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    uri += hex;
  }
  return uri;
}

class XdndDrop : public DesktopTest {
 protected:
  // The middle of `control` of velmo on the screen, once it shows.
  static std::optional<Point> MiddleOf(const RunningVelmo& velmo, Control control) {
    std::optional<AccessibilityBus::Box> box;
    if (!Eventually([&] {
          return (box = AccessibilityBus::Find(velmo.Pid(), control.role, control.name)).has_value();
        }))
      return std::nullopt;
    return Point{box->x + box->width / 2, box->y + box->height / 2};
  }
  // Sends what the form holds now and returns the stored mail index as a
  // receiver reads it.
  ParsedMail SendForm(const RunningVelmo& velmo, int index) {
    EXPECT_TRUE(UsePort(velmo, SmtpPort()));
    EXPECT_TRUE(Press(velmo, kSendButton));
    EXPECT_TRUE(Received(index).found) << "no mail reached the server";
    return ParsedMail::Read(StoredFile(index));
  }

  WindowManager fManager;
};

// The source itself is checked on what the window took before files could
// be dropped: text, which the message text inserts where it lands.
TEST_F(XdndDrop, TextDroppedOnTheMessageTextIsSentInIt) {
  ASSERT_TRUE(fManager.Running()) << "openbox did not start";
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  const std::optional<Point> text = MiddleOf(*velmo, kMessageText);
  ASSERT_TRUE(text);

  const std::string words = "Dropped from another window, caf\u00e9 included.";
  XdndSource source;
  ASSERT_TRUE(
      source.Drop(text->x, text->y,
                  {{"text/plain;charset=utf-8", words}, {"UTF8_STRING", words}, {"text/plain", words}}));
  EXPECT_FALSE(source.LastConduct().requested.empty()) << "the window never asked for the bytes";

  EXPECT_TRUE(Enter(*velmo, kToField, "ann@example.org"));
  const ParsedMail mail = SendForm(*velmo, 0);
  EXPECT_EQ(mail.content, words + "\r\n");
  EXPECT_TRUE(mail.attachments.empty());
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

// A file manager's drop of files, onto the message text and onto the
// Subject line, each of which would otherwise take the URIs as text: the
// files are attached, and the texts stay as they were.
TEST_F(XdndDrop, FilesDroppedOnTheWindowAreAttachedToTheMailSent) {
  ASSERT_TRUE(fManager.Running()) << "openbox did not start";
  Home().WriteFile("Q3 r\u00e9sum\u00e9.txt", "numbers\n");
  const std::string binary("\x89PNG\r\n\x1a\n\x00\xff", 10);
  Home().WriteFile("chart.png", binary);
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(EnterMessage(*velmo, {"See the files."}));

  struct Case {
    Control onto;
    std::string file;
  };
  const Case cases[] = {{kMessageText, "Q3 r\u00e9sum\u00e9.txt"}, {kSubjectField, "chart.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onto.name);
    const std::optional<Point> where = MiddleOf(*velmo, c.onto);
    ASSERT_TRUE(where);
    XdndSource source;
    EXPECT_TRUE(
        source.Drop(where->x, where->y, {{"text/uri-list", FileUri(Home().Home() + "/" + c.file) + "\r\n"}}));
    const std::vector<std::string>& requested = source.LastConduct().requested;
    EXPECT_FALSE(requested.empty()) << "the window never asked for the list";
    for (const std::string& target : requested) EXPECT_EQ(target, "text/uri-list");
  }

  EXPECT_TRUE(Enter(*velmo, kToField, "ann@example.org"));
  const ParsedMail mail = SendForm(*velmo, 0);
  // The line break before the boundary belongs to the boundary.
  EXPECT_EQ(mail.content, "See the files.");
  EXPECT_EQ(mail.Header("Subject"), "");
  ASSERT_EQ(mail.attachments.size(), 2u);
  EXPECT_EQ(mail.attachments[0].name, "Q3 r\u00e9sum\u00e9.txt");
  EXPECT_EQ(mail.attachments[0].bytes, "numbers\n");
  EXPECT_EQ(mail.attachments[1].name, "chart.png");
  EXPECT_EQ(mail.attachments[1].bytes, binary);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

// A browser's drop of a mail link and an address book's of a contact,
// onto the form beside its fields: the link's addresses join To, Cc and
// Bcc, whose lines show; the contact's join the line that has the focus.
TEST_F(XdndDrop, RecipientsDroppedOnTheFormJoinTheirLines) {
  ASSERT_TRUE(fManager.Running()) << "openbox did not start";
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kToField, "ann@example.org"));
  constexpr Control kCcField{"text", "Cc"};
  constexpr Control kBccField{"text", "Bcc"};
  ASSERT_FALSE(AccessibilityBus::Find(velmo->Pid(), kCcField.role, kCcField.name));

  std::optional<Point> bar = MiddleOf(*velmo, kBar);
  ASSERT_TRUE(bar);
  XdndSource source;
  ASSERT_TRUE(source.Drop(
      bar->x, bar->y,
      {{"text/uri-list",
        "mailto:bob@example.org?cc=boss@example.org&bcc=quiet@example.org&subject=Not%20taken\r\n"}}));
  EXPECT_TRUE(MiddleOf(*velmo, kCcField)) << "the link's Cc did not show the line";

  ASSERT_TRUE(Press(*velmo, kBccField));  // the focus in Bcc
  bar = MiddleOf(*velmo, kBar);           // the window grew
  ASSERT_TRUE(bar);
  ASSERT_TRUE(source.Drop(
      bar->x, bar->y,
      {{"text/vcard", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dora\r\nEMAIL:dora@example.org\r\nEND:VCARD\r\n"}}));

  const ParsedMail mail = SendForm(*velmo, 0);
  EXPECT_EQ(mail.Header("To"), "ann@example.org, bob@example.org");
  EXPECT_EQ(mail.Header("Cc"), "boss@example.org");
  EXPECT_EQ(mail.Header("Bcc"), "");
  EXPECT_EQ(mail.Header("Subject"), "") << "a drop adds recipients only";
  std::vector<std::string> envelope = Received(0).to;
  std::sort(envelope.begin(), envelope.end());
  EXPECT_EQ(envelope, (std::vector<std::string>{"ann@example.org", "bob@example.org", "boss@example.org",
                                                "dora@example.org", "quiet@example.org"}));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
