// SPDX-License-Identifier: MIT
// The configuration window on Qt's offscreen platform, driven through its
// widgets, with a running application that records what the window posts
// and a temporary home for the mail-link registration.
#include "config/ConfigWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "delivery/Encodings.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BListView.h"
#include "platform/spelling/SpellChecker.h"
#include "tests/support/Inbox.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoDesktopHome.h"

namespace {

using TD = TestDriver;
using Server = std::tuple<std::string, std::string, int32>;

// The title is also the name by which the driver finds the window, for its frame, its tab order
// and its keys.
constexpr char kTitle[] = "Velmo Configuration";
// The association file in which Velmo handles mail links. It serves as a starting state and as the
// text that must still be there afterwards, so it has to match byte for byte.
const std::string kVelmoDefault = "[Default Applications]\nx-scheme-handler/mailto=velmo.desktop;\n";

// An application that records every message that reaches it.
class RecordingApp : public BApplication {
 public:
  RecordingApp() : BApplication("application/x-vnd.Velmo-config-test") {
    SetLaunchArguments({"config_tests"});
  }
  // The base class is not called: a message is recorded, with whether it came on the application's
  // own thread, and nothing acts on it.
  void MessageReceived(BMessage* message) override { inbox.Add(*message, IsLoopThread()); }
  // Tests compare the exact count: each Save brings one message and each close brings one.
  Inbox inbox;
};

// Index i of the three server lists together describes server i. The window frame is there as a
// field that the configuration window does not use, so that a test can see it travel through Save.
// Signature, spelling and the check box settings are left out, which makes their defaults apply
// unless a test adds them.
BMessage Configuration(const std::vector<Server>& servers, int32 encoding = 0) {
  BMessage config(MSG_SETTINGS);
  config.AddRect(kWindowFrameKey.name, BRect(30, 40, 495, 538));
  config.AddInt32(kEncodingKey.name, encoding);
  for (const auto& [nick, host, port] : servers) {
    config.AddString(kServerNickKey.name, nick.c_str());
    config.AddString(kServerHostKey.name, host.c_str());
    config.AddInt32(kServerPortKey.name, port);
  }
  return config;
}

// A field that is not there counts as an empty list, so a configuration without servers gives 0
// for all three names. The type is not looked at.
int32 Count(const BMessage& message, const char* name) {
  type_code type;
  int32 count = 0;
  return message.GetInfo(name, &type, &count) == B_OK ? count : 0;
}

// The servers of a configuration; the three lists must be parallel.
std::vector<Server> Servers(const BMessage& config) {
  // The nicknames set the number of servers read. A list of another length is reported as a
  // failure, but reading goes on, so the caller's own comparison is shown as well.
  const int32 count = Count(config, kServerNickKey.name);
  EXPECT_EQ(Count(config, kServerHostKey.name), count);
  EXPECT_EQ(Count(config, kServerPortKey.name), count);
  std::vector<Server> servers;
  for (int32 i = 0; i < count; i++) {
    BString nick;
    BString host;
    config.FindString(kServerNickKey.name, i, &nick);
    config.FindString(kServerHostKey.name, i, &host);
    servers.emplace_back(nick.Std(), host.Std(), config.FindInt32(kServerPortKey.name, i));
  }
  return servers;
}

// Works from two sides: the test types and presses through the driver, while the window answers in
// its own time and posts to the application. That is why the helpers wait for a visible result or
// a message before they go on. Tests with one window use Run; those that go through several
// configurations start the application themselves and pair each Open with a Close.
class ConfigWindowTest : public ::testing::Test {
 protected:
  // Runs the application, opens the window on `config` from the GUI
  // thread, and runs `body` while both run.
  void Run(const BMessage& config, const std::function<void()>& body) {
    TD::RunApplication(&app, [&] {
      Open(config);
      body();
    });
  }

  // Opens a window on `config` and waits until it shows.
  void Open(const BMessage& config) {
    // The fixture keeps the pointer only to look into the window and to post to it; it never
    // deletes the window.
    window = new ConfigWindow(kTitle, &config);
    window->Show();
    // Exactly one view must exist, so a window opened earlier has to be closed first, or this wait
    // runs out.
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("MainConfView") == 1 && TD::IsShown(kTitle); }));
  }

  // Presses Save; what the application received.
  BMessage Save() {
    // The count is taken before the press, since the message may arrive at any moment after it;
    // taken later, the wait could miss the very message it is for.
    const size_t before = app.inbox.Count();
    EXPECT_TRUE(TD::Press("SaveConfig"));
    EXPECT_TRUE(TD::WaitFor([&] { return app.inbox.Count() > before; }));
    TD::ProcessEvents();  // the rows changed before the Save
    BMessage saved;
    // EXPECT is used because ASSERT cannot leave a function that returns a value. If no settings
    // arrived, the caller gets the message as it was constructed, and the test has already failed.
    EXPECT_TRUE(app.inbox.Last(MSG_SETTINGS, &saved));
    return saved;
  }

  // Types the three field texts (as a user would, one field after the other).
  void Fill(const char* nick, const char* host, const char* port) {
    // Typing replaces what a field held, so an empty string clears it; several tests rely on that
    // to take a nickname away.
    EXPECT_TRUE(TD::Type("SNickName", nick));
    EXPECT_TRUE(TD::Type("SAddress", host));
    EXPECT_TRUE(TD::Type("SPort", port));
  }

  std::vector<std::string> Fields() {
    return {TD::Text("SNickName"), TD::Text("SAddress"), TD::Text("SPort")};
  }

  // Presses `button` and waits until the window has emptied the fields, as
  // a stored Add or Modify does, before the user types on.
  void PressAndWaitForEmptyFields(const char* button) {
    // Only for a press that should succeed: a refused one leaves the texts in place and the wait
    // fails. If the fields are empty already, the wait ends at once and shows nothing.
    ASSERT_TRUE(TD::Press(button));
    ASSERT_TRUE(TD::WaitFor([&] { return Fields() == std::vector<std::string>{"", "", ""}; })) << button;
  }

  // The list's selection as its window sees it.
  int32 Selection() {
    // Clicks still under way are handled first, otherwise the selection could be the one from
    // before them.
    TD::ProcessEvents();
    // The list belongs to the window's thread and may only be read under its lock. -2 stands for a
    // lock that was not obtained, so it cannot be taken for -1, which means no selection.
    if (!TD::LockLooper(window)) return -2;
    const int32 selected = static_cast<BListView*>(window->FindView("ServerList"))->CurrentSelection();
    window->Unlock();
    return selected;
  }

  // Closes the window with its Close button (or what `press` does) and
  // waits until it has gone.
  void Close(const std::function<bool()>& press = [] { return TD::Press("CloseConfig"); }) {
    // Both signs are needed: the message shows that the application was told, the missing view
    // that the window is really gone. A test may then open the next window.
    const size_t before = app.inbox.Count();
    ASSERT_TRUE(press());
    ASSERT_TRUE(
        TD::WaitFor([&] { return app.inbox.Count() > before && TD::CountViews("MainConfView") == 0; }));
    EXPECT_TRUE(app.inbox.Has(MSG_CONFIG_CLOSED));
    // The window no longer exists, so the old pointer must not be used again.
    window = nullptr;
  }

  // Declared before the application, so the temporary home is in place when the application is
  // constructed and outlives it. The association files that Save changes are the ones in here.
  VelmoDesktopHome home;
  // gtest makes a new fixture for each test, so the inbox starts empty; windows opened one after
  // the other within a test share it.
  RecordingApp app;
  ConfigWindow* window = nullptr;
};

// Pins the layout, the tab order and what a screen reader is told. A widget that is moved, renamed
// or added needs its change in the tables here too.
TEST_F(ConfigWindowTest, TheWidgetsStandWhereTheirFramesSayWithTheirNamesAndTexts) {
  setenv("LC_ALL", "C", 1);  // no dictionary: the line says how to install one
  Run(Configuration({}), [&] {
    struct Widget {
      const char* name;
      BRect frame;  // in the parent view's coordinates
      const char* text;
    };
    // Frames are left, top, right, bottom. The signature box shows how a border adds up: its outer
    // width is 363 - 5 = 358, and the text inside takes 2 to 356, which leaves 2 on each side.
    const Widget widgets[] = {
        {"MainConfView", BRect(0, 0, 370, 342), ""},
        {"ListeBox", BRect(5, 5, 365, 124), ""},
        {"RemoveServer", BRect(285, 18, 351, 38), "Remove"},
        {"ModServer", BRect(285, 52, 351, 72), "Modify"},
        {"AddServer", BRect(285, 87, 351, 107), "Add"},
        // The list grows by the scroll bar and moves inside the border.
        {"SV_ServerList", BRect(8, 18, 281, 78), ""},
        {"ServerList", BRect(2, 2, 271, 58), ""},
        {"TitleNick", BRect(7, 79, 115, 92), "Nickname :"},
        {"SNickName", BRect(6, 92, 115, 107), ""},
        {"TitleHostname", BRect(119, 79, 235, 92), "Hostname :"},
        {"SAddress", BRect(118, 92, 235, 107), ""},
        {"TitlePort", BRect(239, 79, 280, 92), "Port :"},
        {"SPort", BRect(238, 92, 280, 107), ""},
        {"MF_Encoding", BRect(200, 132, 300, 152), "ISO-8859-1"},
        {"SaveConfig", BRect(311, 132, 356, 152), "Save"},
        {"CloseConfig", BRect(311, 167, 356, 187), "Close"},
        {"Mimecheckbox", BRect(5, 132, 200, 152), "Can be used with url links"},
        {"KeepSentCheckBox", BRect(5, 167, 200, 187), "Keep a copy of sent mail"},
        {"QueueCheckBox", BRect(5, 195, 365, 215), "Queue mail when the server cannot be reached"},
        {"TitleSignature", BRect(7, 217, 200, 230), "Signature :"},
        // The box grows by the scroll bar and its border; the text's own
        // widget holds the scroll bar.
        {"SV_Signature", BRect(5, 232, 363, 297), ""},
        {"SignatureText", BRect(2, 2, 356, 63), ""},
        {"SpellingCheckBox", BRect(5, 303, 255, 323), "Check spelling while typing"},
        {"MF_SpellingLanguage", BRect(260, 303, 365, 323), "Language"},
        {"SpellingNote", BRect(7, 325, 365, 338),
         "Install a dictionary for spell checking, such as hunspell-en-us"},
    };
    ASSERT_TRUE(TD::WaitFor([] { return TD::Text("TitlePort") == "Port :"; }));
    for (const Widget& widget : widgets) {
      SCOPED_TRACE(widget.name);
      BRect frame;
      // ASSERT, because without a widget of that name the frame below would hold nothing worth
      // comparing.
      ASSERT_TRUE(TD::WidgetFrame(widget.name, &frame));
      EXPECT_EQ(frame, widget.frame);
      EXPECT_EQ(TD::Text(widget.name), widget.text);
    }
    // The label of the box is read separately, as its plain text in the table above is empty.
    EXPECT_EQ(TD::BoxLabel("ListeBox"), "List of servers");
    BRect frame;
    ASSERT_TRUE(TD::WidgetFrame(kTitle, &frame));
    // The size is 620 - 250 = 370 by 442 - 100 = 342, the same as that of MainConfView, which
    // fills the window.
    EXPECT_EQ(frame, BRect(250, 100, 620, 442));

    // Titles, boxes and scroll views take no focus and are missing here. The three list buttons
    // come before the list itself.
    EXPECT_EQ(TD::TabOrder(kTitle),
              (std::vector<std::string>{"RemoveServer", "ModServer", "AddServer", "ServerList", "SNickName",
                                        "SAddress", "SPort", "MF_Encoding", "SaveConfig", "CloseConfig",
                                        "Mimecheckbox", "KeepSentCheckBox", "QueueCheckBox", "SignatureText",
                                        "SpellingCheckBox", "MF_SpellingLanguage"}));
    struct Spoken {
      const char* view;
      const char* name;
      const char* role;
    };
    // The spoken names drop the " :" of the visible titles. The fields carry names of their own,
    // so that each makes sense without the title beside it.
    const Spoken spoken[] = {
        {kTitle, kTitle, "Window"},
        {"ListeBox", "List of servers", "Grouping"},
        {"RemoveServer", "Remove", "Button"},
        {"ModServer", "Modify", "Button"},
        {"AddServer", "Add", "Button"},
        {"ServerList", "Servers", "List"},
        {"TitleNick", "Nickname", "StaticText"},
        {"SNickName", "Nickname", "EditableText"},
        {"TitleHostname", "Hostname", "StaticText"},
        {"SAddress", "Host name", "EditableText"},
        {"TitlePort", "Port", "StaticText"},
        {"SPort", "Port", "EditableText"},
        {"MF_Encoding", "Text encoding", "ButtonMenu"},
        {"SaveConfig", "Save", "Button"},
        {"CloseConfig", "Close", "Button"},
        {"Mimecheckbox", "Can be used with url links", "CheckBox"},
        {"KeepSentCheckBox", "Keep a copy of sent mail", "CheckBox"},
        {"QueueCheckBox", "Queue mail when the server cannot be reached", "CheckBox"},
        {"TitleSignature", "Signature", "StaticText"},
        {"SignatureText", "Signature", "EditableText"},
        {"SpellingCheckBox", "Check spelling while typing", "CheckBox"},
        {"MF_SpellingLanguage", "Dictionary language", "ButtonMenu"},
        {"SpellingNote", "Install a dictionary for spell checking, such as hunspell-en-us", "StaticText"},
        {"MainConfView", "Configuration", "Client"},
        {"SV_ServerList", "Server list", "Border"},
    };
    for (const Spoken& c : spoken) {
      EXPECT_EQ(TD::AccessibleName(c.view), c.name) << c.view;
      EXPECT_EQ(TD::AccessibleRole(c.view), c.role) << c.view;
    }
    // Nothing in the tree says what the views are called inside.
    EXPECT_EQ(TD::ViewNamesHeard(kTitle), std::vector<std::string>{});
    // Searching the spoken names for a few internal ones checks the same rule from the other side,
    // by what is read out.
    const std::vector<std::string> heard = TD::SpokenNames(kTitle);
    for (const char* internal : {"MainConfView", "ServerList", "ListeBox"})
      EXPECT_EQ(std::count(heard.begin(), heard.end(), internal), 0) << internal;
    // The rows pad the nickname with blanks, which lines up the hosts only if narrow and wide
    // letters are equally wide.
    EXPECT_TRUE(TD::DrawsEqualAdvances("ServerList", "iiii", "WWWW")) << "the nickname column lines up";

    // The menu must show the whole table in its order, because the settings store an encoding by
    // its position there.
    std::vector<std::string> labels(EncodingLabel, EncodingLabel + kEncodingCount);
    EXPECT_EQ(TD::MenuLabels("MF_Encoding", {}), labels);

    // The user cannot resize the window.
    ASSERT_TRUE(TD::ResizeWindow(kTitle, 500, 300));
    // The resize has to be handled before the frame is read; otherwise the check would pass simply
    // because nothing had happened yet.
    TD::ProcessEvents();
    ASSERT_TRUE(TD::WidgetFrame(kTitle, &frame));
    EXPECT_EQ(frame, BRect(250, 100, 620, 442));
  });
}

// The box shows the stored signature (none from a file without one) and
// Save hands on what it holds.
TEST_F(ConfigWindowTest, TheSignatureBoxShowsTheStoredSignatureAndSaveTakesItsText) {
  Run(Configuration({}), [&] {
    ASSERT_TRUE(TD::WaitFor([] { return TD::Text("TitleSignature") == "Signature :"; }));
    EXPECT_EQ(TD::Text("SignatureText"), "");
    // The fallback "(none)" tells a missing field from an empty one: Save writes an empty
    // signature rather than leaving the field out.
    EXPECT_STREQ(Save().GetString(kSignatureKey.name, "(none)"), "");
    ASSERT_TRUE(TD::Type("SignatureText", "Jan Kowalski\nexample.org"));
    EXPECT_STREQ(Save().GetString(kSignatureKey.name, "(none)"), "Jan Kowalski\nexample.org");
    Close();
    BMessage stored = Configuration({});
    // A line break and a character of three bytes in UTF-8 have to come through the settings and
    // the text box unchanged.
    stored.AddString(kSignatureKey.name, "Ann\n\u2014 sent from my desk");
    Open(stored);
    EXPECT_TRUE(TD::WaitFor([] { return TD::Text("SignatureText") == "Ann\n\u2014 sent from my desk"; }))
        << TD::Text("SignatureText");
  });
}

TEST_F(ConfigWindowTest, AnEmptyConfigurationShowsNothingButTheStoredEncoding) {
  Run(Configuration({}), [&] {
    ASSERT_TRUE(TD::WaitFor([] { return TD::MarkedItem("MF_Encoding") == "ISO-8859-1"; }));
    EXPECT_TRUE(TD::ListRows("ServerList").empty());
    EXPECT_EQ(Fields(), (std::vector<std::string>{"", "", ""}));
    EXPECT_FALSE(TD::IsChecked("Mimecheckbox")) << "no handler of mail links at all";
    EXPECT_EQ(Selection(), -1);
    const BMessage saved = Save();
    EXPECT_EQ(saved.what, uint32(MSG_SETTINGS));
    // Without servers the nickname field is absent altogether; it is not written as an empty
    // entry.
    EXPECT_FALSE(saved.HasField(kServerNickKey.name));
    EXPECT_EQ(saved.FindInt32(kEncodingKey.name), 0);
  });
}

// Row and server share one index, on which loading, Modify and Remove depend.
TEST_F(ConfigWindowTest, StoredServersAreRowsInTheirOrderWithTheRowsAsIndices) {
  const std::vector<Server> servers = {
      {"work", "10.0.0.2", 25}, {"home", "smtp.example.org", 587}, {"relay", "relay.example.net", 2525}};
  Run(Configuration(servers), [&] {
    const std::vector<std::string> rows = {"work        10.0.0.2:25", "home        smtp.example.org:587",
                                           "relay       relay.example.net:2525"};
    ASSERT_TRUE(TD::WaitFor([&] { return TD::ListRows("ServerList") == rows; }));
    // Loading row i shows server i.
    for (int i = 2; i >= 0; i--) {
      // From the last row to the first, each load changes all three fields, so the wait cannot be
      // satisfied by the texts of the load before.
      ASSERT_TRUE(TD::DoubleClickRow("ServerList", i));
      const auto& [nick, host, port] = servers[size_t(i)];
      EXPECT_TRUE(TD::WaitFor([&] {
        return Fields() == std::vector<std::string>{nick, host, std::to_string(port)};
      })) << "row "
          << i;
    }
    EXPECT_EQ(Servers(Save()), servers);
  });
}

// The nickname column is twelve wide. Up to ten characters are padded with blanks; a longer one
// keeps its first eight and gets "..", so "eleven_char" becomes "eleven_c..". Characters are
// counted, not bytes: the mixed name keeps eight characters that take 14 bytes.
TEST_F(ConfigWindowTest, ServerLinesFitTheNicknameToTenCharactersAndShowThePortWithItsSign) {
  const std::vector<Server> servers = {
      {"exactly10!", "h", 25},
      {"eleven_char", "h", 25},
      // Twelve characters, some of two and three bytes: cut after eight whole ones.
      {"\xC3\xA9t\xC3\xA9-\xE6\xBC\xA2\xE5\xAD\x97-abcd", "h", 25},
      {"", "h", 25},
      {"zero", "h", 0},
      {"neg", "h", -5},
  };
  Run(Configuration(servers), [&] {
    const std::vector<std::string> rows = {
        "exactly10!  h:25", "eleven_c..  h:25", "\xC3\xA9t\xC3\xA9-\xE6\xBC\xA2\xE5\xAD\x97-a..  h:25",
        "            h:25", "zero        h:0",  "neg         h:-5"};
    EXPECT_TRUE(TD::WaitFor([&] { return TD::ListRows("ServerList") == rows; }));
  });
}

TEST_F(ConfigWindowTest, AddStoresTheFieldsOrStopsWithoutANickname) {
  Run(Configuration({}), [&] {
    // All three empty: nothing.
    ASSERT_TRUE(TD::Press("AddServer"));
    // Save is also what the test waits on: the window takes the presses in order, so once the
    // settings have arrived the Add before them has been dealt with. Without it, "nothing
    // happened" could just mean "not yet".
    EXPECT_TRUE(Servers(Save()).empty());
    EXPECT_TRUE(TD::ListRows("ServerList").empty());
    EXPECT_EQ(Fields(), (std::vector<std::string>{"", "", ""}));

    // No nickname: nothing stored, and the fields keep their text.
    Fill("", "smtp.example.org", "587");
    ASSERT_TRUE(TD::Press("AddServer"));
    // The refused Add shows in two places: no server in the settings, and a host and port still
    // there for the user to complete.
    EXPECT_TRUE(Servers(Save()).empty());
    EXPECT_EQ(Fields(), (std::vector<std::string>{"", "smtp.example.org", "587"}));

    // Only a nickname: this machine, port 25; the fields empty, the focus on the nickname.
    Fill("mine", "", "");
    ASSERT_TRUE(TD::Press("AddServer"));
    // Host and port get defaults only when left empty, and only once there is a nickname.
    EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"mine", "localhost", 25}}));
    EXPECT_EQ(TD::ListRows("ServerList"), (std::vector<std::string>{"mine        localhost:25"}));
    EXPECT_EQ(Fields(), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(TD::HasFocus("SNickName"));

    // A nickname of blanks counts; the same server twice gives two equal entries.
    for (int i = 0; i < 2; i++) {
      Fill(" ", "h", "1");
      // The second round types the same texts again, so the first Add must have emptied the fields
      // before, or it would wipe what was just typed.
      PressAndWaitForEmptyFields("AddServer");
    }
    EXPECT_EQ(Servers(Save()),
              (std::vector<Server>{{"mine", "localhost", 25}, {" ", "h", 1}, {" ", "h", 1}}));
    EXPECT_EQ(TD::ListRows("ServerList"),
              (std::vector<std::string>{"mine        localhost:25", "            h:1", "            h:1"}));
  });
}

TEST_F(ConfigWindowTest, PortTextsAreReadAsStrtolReadsThemClampedToInt32) {
  // An empty text means the default 25, but a blank is read as a number and gives 0. Reading stops
  // at the first character that is no digit, so "25abc" is 25. Values beyond int32 stop at its
  // ends, and 70000 is kept, as there is no check against the range of real ports. The smallest
  // value is written as a subtraction because 2147483648 does not fit an int.
  const std::pair<const char*, int32> ports[] = {
      {"", 25},
      {" ", 0},
      {"  587", 587},
      {"25abc", 25},
      {"abc", 0},
      {"-5", -5},
      {"+7", 7},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"70000", 70000},
  };
  Run(Configuration({}), [&] {
    std::vector<Server> expected;
    for (const auto& [text, port] : ports) {
      Fill("p", "h", text);
      PressAndWaitForEmptyFields("AddServer");
      expected.emplace_back("p", "h", port);
    }
    const std::vector<Server> saved = Servers(Save());
    // The sizes must agree before the loop uses one index for both vectors and for the table of
    // texts.
    ASSERT_EQ(saved.size(), expected.size());
    for (size_t i = 0; i < saved.size(); i++)
      EXPECT_EQ(saved[i], expected[i]) << "port text '" << ports[i].first << "'";
  });
}

// Modify needs both a selected row and a nickname; if either is missing, the servers stay as they
// are.
TEST_F(ConfigWindowTest, ModifyReplacesTheSelectedServerInPlace) {
  Run(Configuration({{"a", "ha", 1}, {"b", "hb", 2}, {"c", "hc", 3}}), [&] {
    const std::vector<std::string> rows = {"a           ha:1", "b           hb:2", "c           hc:3"};
    ASSERT_TRUE(TD::WaitFor([&] { return TD::ListRows("ServerList") == rows; }));
    // No selection: nothing, and the fields keep their text.
    Fill("x", "hx", "9");
    ASSERT_TRUE(TD::Press("ModServer"));
    EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"a", "ha", 1}, {"b", "hb", 2}, {"c", "hc", 3}}));
    EXPECT_EQ(Fields(), (std::vector<std::string>{"x", "hx", "9"}));

    // A plain click selects and loads nothing.
    ASSERT_TRUE(TD::ClickRow("ServerList", 1));
    // The test needs this row selected while the fields hold other texts, which works because only
    // invoking a row loads it.
    EXPECT_EQ(Selection(), 1);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"x", "hx", "9"}));

    // A selection but no nickname: nothing.
    Fill("", "hx", "9");
    ASSERT_TRUE(TD::Press("ModServer"));
    EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"a", "ha", 1}, {"b", "hb", 2}, {"c", "hc", 3}}));

    Fill("x", "", "");
    ASSERT_TRUE(TD::Press("ModServer"));
    // Empty host and port get the same defaults as with Add, and the server keeps index 1 instead
    // of moving to the end.
    EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"a", "ha", 1}, {"x", "localhost", 25}, {"c", "hc", 3}}));
    EXPECT_EQ(TD::ListRows("ServerList"),
              (std::vector<std::string>{"a           ha:1", "x           localhost:25", "c           hc:3"}));
    EXPECT_EQ(Selection(), 1) << "the row stays selected";
    EXPECT_EQ(Fields(), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(TD::HasFocus("SNickName"));
  });
}

// Presses `button`, expects a warning alert with `text`, and closes it.
void ExpectWarning(const char* button, const std::string& text) {
  // A separate function returning void, since ASSERT needs that. The alert comes up some time
  // after the press, so it is polled for.
  ASSERT_TRUE(TD::Press(button));
  AlertReading alert;
  ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); })) << button << ": no alert";
  EXPECT_EQ(alert.text, text);
  EXPECT_EQ(alert.type, B_WARNING_ALERT);
  ASSERT_TRUE(TD::AnswerAlert(0));
  // Waits until the alert has gone, so the next press reaches the window and a second call cannot
  // mistake this alert for its own.
  ASSERT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
}

TEST_F(ConfigWindowTest, AddStopsAtTheMostServersWithAWarningUntilOneIsRemoved) {
  std::vector<Server> full;
  // Exactly as many servers as allowed, n0 to n499, so the next Add is the first one refused. The
  // warning text below spells out 500 and has to change together with the constant.
  for (int32 i = 0; i < ConfigWindow::kMaxServers; i++) full.emplace_back("n" + std::to_string(i), "h", 25);
  Run(Configuration(full), [&] {
    Fill("one more", "h", "25");
    ExpectWarning("AddServer", "Velmo keeps at most 500 servers. Remove one before you add another.");
    EXPECT_EQ(Servers(Save()), full) << "nothing added";
    EXPECT_EQ(TD::ListRows("ServerList").size(), full.size());
    EXPECT_EQ(Fields(), (std::vector<std::string>{"one more", "h", "25"})) << "the fields keep their text";

    ASSERT_TRUE(TD::ClickRow("ServerList", 0));
    ASSERT_TRUE(TD::Press("RemoveServer"));
    // No new typing is needed: the refused Add left "one more" in the fields, and a click on a row
    // does not overwrite them.
    PressAndWaitForEmptyFields("AddServer");
    // The expected list loses n0 at the front and gains the new server at the end, which makes 500
    // again.
    full.erase(full.begin());
    full.emplace_back("one more", "h", 25);
    EXPECT_EQ(Servers(Save()), full);
  });
}

// The limit is 255 characters for the nickname and for the host. One more is refused, not cut, and
// the stored servers stay unchanged.
TEST_F(ConfigWindowTest, NamesPastTheLongestAreRefusedWithAWarningByAddAndModify) {
  const std::string longest(ConfigWindow::kMaxNameChars, 'n');
  std::string wide;  // as many characters, of two bytes each
  // 255 characters of two bytes are 510 bytes; that this host is accepted further down shows that
  // the limit counts characters.
  for (int32 i = 0; i < ConfigWindow::kMaxNameChars; i++) wide += "\xC3\xA9";
  const std::string said = "A nickname or host name can have at most 255 characters.";
  Run(Configuration({{"a", "ha", 1}}), [&] {
    for (const auto& [nick, host] :
         {std::pair{longest + "n", std::string("h")}, {std::string("x"), longest + "h"}}) {
      Fill(nick.c_str(), host.c_str(), "25");
      ExpectWarning("AddServer", said);
      // Modify does nothing without a selection, so a row has to be selected for it to get as far
      // as the length check. The fields still hold the long name from the refused Add.
      ASSERT_TRUE(TD::ClickRow("ServerList", 0));
      ExpectWarning("ModServer", said);
      EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"a", "ha", 1}})) << nick.size() << " " << host.size();
    }
    Fill(longest.c_str(), wide.c_str(), "25");
    PressAndWaitForEmptyFields("AddServer");
    EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"a", "ha", 1}, {longest, wide, 25}}));
  });
}

// Remove goes by the selection alone and leaves the fields as they are, so a server removed by
// mistake can be added again from them.
TEST_F(ConfigWindowTest, RemoveTakesOutTheSelectedServerWhateverTheFieldsHold) {
  Run(Configuration({{"a", "ha", 1}, {"b", "hb", 2}, {"c", "hc", 3}}), [&] {
    ASSERT_TRUE(TD::WaitFor([] { return TD::ListRows("ServerList").size() == 3; }));
    Fill("typed", "", "");
    ASSERT_TRUE(TD::Press("RemoveServer"));
    EXPECT_EQ(Servers(Save()).size(), 3u) << "no selection: nothing";

    // Load the second, remove it: the fields still hold it, and Add puts it back at the end.
    ASSERT_TRUE(TD::DoubleClickRow("ServerList", 1));
    ASSERT_TRUE(TD::WaitFor([&] { return Fields() == std::vector<std::string>{"b", "hb", "2"}; }));
    ASSERT_TRUE(TD::Press("RemoveServer"));
    EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"a", "ha", 1}, {"c", "hc", 3}}));
    EXPECT_EQ(TD::ListRows("ServerList"), (std::vector<std::string>{"a           ha:1", "c           hc:3"}));
    EXPECT_EQ(Fields(), (std::vector<std::string>{"b", "hb", "2"}));
    EXPECT_EQ(Selection(), -1) << "the removed row took the selection with it";

    ASSERT_TRUE(TD::Press("AddServer"));
    // Add always appends: the server that was second comes back as the third.
    EXPECT_EQ(Servers(Save()), (std::vector<Server>{{"a", "ha", 1}, {"c", "hc", 3}, {"b", "hb", 2}}));
    EXPECT_EQ(TD::ListRows("ServerList").back(), "b           hb:2");
  });
}

TEST_F(ConfigWindowTest, InvokingARowLoadsItByDoubleClickOrEnter) {
  Run(Configuration({{"a", "ha", 1}, {"neg", "hn", -5}}), [&] {
    ASSERT_TRUE(TD::WaitFor([] { return TD::ListRows("ServerList").size() == 2; }));
    // Enter with nothing selected loads nothing.
    ASSERT_TRUE(TD::PressEnter("ServerList"));
    ASSERT_TRUE(TD::DoubleClickRow("ServerList", 1));
    ASSERT_TRUE(TD::WaitFor([&] { return Fields() == std::vector<std::string>{"neg", "hn", "-5"}; }));
    EXPECT_TRUE(TD::HasFocus("SNickName"));

    // Row 0 is now selected while the fields still show the other server. Enter then loads the
    // selected row, not the one loaded last.
    ASSERT_TRUE(TD::ClickRow("ServerList", 0));
    EXPECT_EQ(Fields(), (std::vector<std::string>{"neg", "hn", "-5"})) << "a click is no invocation";
    ASSERT_TRUE(TD::PressEnter("ServerList"));
    EXPECT_TRUE(TD::WaitFor([&] { return Fields() == std::vector<std::string>{"a", "ha", "1"}; }));
    EXPECT_TRUE(TD::HasFocus("SNickName"));
  });
}

// The table ends at 13, so 14 is the first value outside it. Such a value marks no item, and the
// menu shows its own label instead of an encoding.
TEST_F(ConfigWindowTest, TheMenuMarksTheStoredEncodingOrNothingOutsideTheTable) {
  struct Case {
    int32 stored;
    const char* marked;  // "" for none
    const char* shown;
  };
  const Case cases[] = {{0, "ISO-8859-1", "ISO-8859-1"},
                        {10, "Unicode UTF8", "Unicode UTF8"},
                        {13, "Extended Unix Code", "Extended Unix Code"},
                        {14, "", "Text encoding"},
                        {-1, "", "Text encoding"},
                        {99, "", "Text encoding"}};
  TD::RunApplication(&app, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.stored);
      Open(Configuration({}, c.stored));
      EXPECT_TRUE(TD::WaitFor([&] { return TD::Text("MF_Encoding") == c.shown; }));
      EXPECT_EQ(TD::MarkedItem("MF_Encoding"), c.marked);
      // Open waits for exactly one window, so each case has to close its own.
      Close();
    }
  });
}

TEST_F(ConfigWindowTest, TheLastEncodingSavesAs13AndAChoiceClosedWithoutSaveIsDropped) {
  Run(Configuration({}, 2), [&] {
    ASSERT_TRUE(TD::PickMenuItem("MF_Encoding", {"Extended Unix Code"}));
    EXPECT_TRUE(TD::WaitFor([] { return TD::MarkedItem("MF_Encoding") == "Extended Unix Code"; }));
    // The last item in the menu must give the last index, 13. A count that is off by one would
    // show here.
    EXPECT_EQ(Save().FindInt32(kEncodingKey.name), 13);
    ASSERT_TRUE(TD::PickMenuItem("MF_Encoding", {"Shift-JIS"}));
    EXPECT_TRUE(TD::WaitFor([] { return TD::Text("MF_Encoding") == "Shift-JIS"; }));
    Close();
    // The pick of Shift-JIS came after the Save, and the count shows that closing did not send a
    // second set of settings.
    EXPECT_EQ(app.inbox.Count(), 2u) << "one Save, then the close and nothing more";
  });
}

TEST_F(ConfigWindowTest, EscapeClosesAsTheCloseButtonDoes) {
  Run(Configuration({{"a", "ha", 1}}), [&] {
    Fill("b", "hb", "2");
    ASSERT_TRUE(TD::Press("AddServer"));
    // Another way to press is handed in, while Close makes the same checks as for the button.
    Close([] { return TD::PressKey(kTitle, B_ESCAPE); });
    EXPECT_EQ(app.inbox.Count(), 1u) << "only the close, nothing saved";
  });
}

TEST_F(ConfigWindowTest, CloseWithoutSaveDeliversAndRegistersNothing) {
  // Set before the window opens, as the check box takes its state from this file at that moment.
  home.SetMimeApps(kVelmoDefault);
  Run(Configuration({{"a", "ha", 1}}), [&] {
    ASSERT_TRUE(TD::WaitFor([] { return TD::IsChecked("Mimecheckbox"); })) << "Velmo handles mail links";
    Fill("b", "hb", "2");
    ASSERT_TRUE(TD::Press("AddServer"));
    ASSERT_TRUE(TD::PickMenuItem("MF_Encoding", {"ISO-8859-7"}));
    ASSERT_TRUE(TD::Press("Mimecheckbox"));
    EXPECT_TRUE(TD::WaitFor([] { return !TD::IsChecked("Mimecheckbox"); }));
    Close();
    BMessage closed;
    ASSERT_TRUE(app.inbox.Last(MSG_CONFIG_CLOSED, &closed));
    // The application only learns that the window has closed; none of the changes made in it
    // travel along.
    EXPECT_TRUE(closed.IsEmpty()) << "a bare command";
    EXPECT_EQ(app.inbox.Count(), 1u);
  });
  // Compared after the run has ended. The box was switched off, but only Save may touch the
  // associations.
  EXPECT_EQ(home.MimeApps(), kVelmoDefault);
}

TEST_F(ConfigWindowTest, EverySaveDeliversEveryChangeSinceTheWindowOpenedAndTheWindowStays) {
  Run(Configuration({{"a", "ha", 1}}), [&] {
    Fill("b", "hb", "2");
    ASSERT_TRUE(TD::Press("AddServer"));
    const BMessage first = Save();
    EXPECT_EQ(Servers(first), (std::vector<Server>{{"a", "ha", 1}, {"b", "hb", 2}}));
    EXPECT_EQ(first.FindInt32(kEncodingKey.name), 0);

    ASSERT_TRUE(TD::PickMenuItem("MF_Encoding", {"Unicode UTF8"}));
    ASSERT_TRUE(TD::ClickRow("ServerList", 0));
    ASSERT_TRUE(TD::Press("RemoveServer"));
    Fill("typed", "", "");
    // The second Save holds the sum of all changes: the server added before the first Save, the
    // removal of "a" and the new encoding. The half-typed nickname in the fields is no part of it.
    const BMessage second = Save();
    EXPECT_EQ(Servers(second), (std::vector<Server>{{"b", "hb", 2}}));
    EXPECT_EQ(second.FindInt32(kEncodingKey.name), 10);
    BRect frame;
    EXPECT_EQ(second.FindRect(kWindowFrameKey.name, &frame), B_OK)
        << "fields the window does not use travel along";
    EXPECT_EQ(app.inbox.Count(), 2u);

    // Still open, as the user left it.
    EXPECT_EQ(TD::CountViews("MainConfView"), 1);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"typed", "", ""}));
    EXPECT_EQ(TD::ListRows("ServerList"), (std::vector<std::string>{"b           hb:2"}));
    ASSERT_TRUE(TD::ClickRow("ServerList", 0));
    Save();
    // One server is left, so its row is 0. A Save that rebuilt the list would lose the selection.
    EXPECT_EQ(Selection(), 0) << "Save keeps the selection";
    Close();
    EXPECT_EQ(app.inbox.Count(), 4u) << "three Saves and the close";
  });
}

TEST_F(ConfigWindowTest, TheCheckBoxShowsWhetherVelmoHandlesMailLinksNow) {
  // A second mail program that can really be started: its entry runs a script that exists. So the
  // box is off because another program is the handler, not for want of one.
  const std::string other = home.WriteScript("bin/othermail", "#!/bin/sh\nexit 0\n");
  home.WriteFile(".local/share/applications/othermail.desktop",
                 "[Desktop Entry]\nType=Application\nName=Other\nExec=" + other + " %u\n");
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {kVelmoDefault, true},
      {"[Default Applications]\nx-scheme-handler/mailto=othermail.desktop\n", false},
      // Velmo named, but its entry is gone: no launchable handler.
      {"[Default Applications]\nx-scheme-handler/mailto=gone.desktop\n", false},
  };
  TD::RunApplication(&app, [&] {
    for (const auto& [mimeApps, checked] : cases) {
      SCOPED_TRACE(mimeApps);
      // Written before each window opens, since the box shows the state at that time.
      home.SetMimeApps(mimeApps);
      Open(Configuration({}));
      TD::ProcessEvents();
      EXPECT_EQ(TD::IsChecked("Mimecheckbox"), checked);
      Close();
    }
  });
}

// The sent-copy, queue and spelling boxes show the stored choice (a
// configuration without one, as an older Velmo wrote it, shows the
// default: copies kept, nothing queued, spelling checked where the
// language has a dictionary) and Save stores what each box shows, pressed
// or not.
TEST_F(ConfigWindowTest, TheSettingsBoxesShowTheStoredChoiceAndSaveStoresWhatTheyShow) {
  // A locale with a dictionary is needed, because the default of the spelling box is on only where
  // there is one.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  struct Box {
    const char* view;
    const SettingsKey& key;
    bool byDefault;
  };
  const Box boxes[] = {
      {"KeepSentCheckBox", kKeepSentCopyKey, kDefaultKeepSentCopy},
      {"QueueCheckBox", kQueueWhenUnreachableKey, kDefaultQueueWhenUnreachable},
      {"SpellingCheckBox", kCheckSpellingKey, kDefaultCheckSpelling},
  };
  // The mix of defaults, two on and one off, is what the cases build on. If a default changes, the
  // test stops compiling and has to be looked at again.
  static_assert(kDefaultKeepSentCopy && !kDefaultQueueWhenUnreachable && kDefaultCheckSpelling);
  struct Case {
    const char* what;
    std::optional<bool> stored;
    bool press;
  };
  const Case cases[] = {
      {"no choice stored", std::nullopt, false},
      {"no choice stored, pressed", std::nullopt, true},
      {"on", true, false},
      {"off", false, false},
      {"off, pressed", false, true},
  };
  TD::RunApplication(&app, [&] {
    for (const Box& box : boxes) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(box.view) + ", " + c.what);
        BMessage config = Configuration({});
        // Without a stored value the field is not added at all, which is a different case from a
        // stored false.
        if (c.stored) config.AddBool(box.key.name, *c.stored);
        Open(config);
        TD::ProcessEvents();
        const bool shown = c.stored.value_or(box.byDefault);
        EXPECT_EQ(TD::IsChecked(box.view), shown);
        // A press turns the shown state over: off and pressed gives false != true, so on; on and
        // not pressed stays on.
        const bool want = shown != c.press;
        if (c.press) {
          ASSERT_TRUE(TD::Press(box.view));
          EXPECT_TRUE(TD::WaitFor([&] { return TD::IsChecked(box.view) == want; }));
        }
        const BMessage saved = Save();
        type_code type;
        int32 count = 0;
        ASSERT_EQ(saved.GetInfo(box.key.name, &type, &count), B_OK);
        EXPECT_EQ(type, B_BOOL_TYPE);
        // Exactly one value: Save has to replace the stored one, since a second value beside it
        // would leave the old choice in front.
        EXPECT_EQ(count, 1);
        // Starts as the opposite of what is expected, so a value that was never filled in cannot
        // pass.
        bool value = !want;
        EXPECT_EQ(saved.FindBool(box.key.name, &value), B_OK);
        EXPECT_EQ(value, want);
        Close();
      }
    }
  });
}

// The line below the spelling box names the desktop language's dictionary,
// or says how to install one when there is none.
TEST_F(ConfigWindowTest, TheSpellingLineNamesTheDictionaryOrHowToInstallOne) {
  // The first case needs the en_US dictionary on the machine. The other two are the plain C
  // locale, which names no language, and a made-up one.
  const struct {
    const char* locale;
    const char* line;
  } cases[] = {
      {"en_US.UTF-8", "Dictionary: en_US"},
      {"C", "Install a dictionary for spell checking, such as hunspell-en-us"},
      {"xx_YY.UTF-8", "Install a dictionary for spell checking, such as hunspell-en-us"},
  };
  TD::RunApplication(&app, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.locale);
      // The environment belongs to the whole process, so each case sets it before its window opens
      // and looks for the language.
      setenv("LC_ALL", c.locale, 1);
      Open(Configuration({}));
      EXPECT_TRUE(TD::WaitFor([&] { return TD::Text("SpellingNote") == c.line; }))
          << TD::Text("SpellingNote");
      Close();
    }
  });
}

// Without a dictionary for the language the spelling box shows off unless
// the settings turned it on, and the line below says how to install one;
// the language is the desktop's or the one stored.
TEST_F(ConfigWindowTest, TheSpellingBoxIsOnByDefaultOnlyWhereTheLanguageHasADictionary) {
  const char* const install = "Install a dictionary for spell checking, such as hunspell-en-us";
  // The last two cases set the stored language against the desktop's, once each way: the stored
  // one decides both the box and the line, even if that leaves no dictionary.
  const struct {
    const char* locale;
    const char* stored;  // the stored language, or null
    bool shown;
    const char* note;
  } cases[] = {
      {"en_US.UTF-8", nullptr, true, "Dictionary: en_US"},
      {"C", nullptr, false, install},
      {"xx_YY.UTF-8", nullptr, false, install},
      {"xx_YY.UTF-8", "en_US", true, "Dictionary: en_US"},
      {"en_US.UTF-8", "xx_YY", false, install},
  };
  TD::RunApplication(&app, [&] {
    for (const auto& c : cases) {
      // The stored language may be null, and a null pointer must not be appended to a string.
      SCOPED_TRACE(std::string(c.locale) + ", " + (c.stored ? c.stored : "none stored"));
      setenv("LC_ALL", c.locale, 1);
      BMessage config = Configuration({});
      // No field at all means that the desktop's language is followed.
      if (c.stored) config.AddString(kSpellingLanguageKey.name, c.stored);
      Open(config);
      TD::ProcessEvents();
      EXPECT_EQ(TD::IsChecked("SpellingCheckBox"), c.shown);
      EXPECT_EQ(TD::Text("SpellingNote"), c.note);
      Close();
    }
  });
}

// The menu beside the box lists the installed dictionaries with the
// language in use marked; a pick goes into the saved settings and the
// line below names it.
TEST_F(ConfigWindowTest, TheLanguageMenuListsTheInstalledDictionariesAndSaveStoresThePick) {
  setenv("LC_ALL", "en_US.UTF-8", 1);
  const std::vector<std::string> installed = SpellChecker::Dictionaries();
  // Stops here if the dictionary is missing, as the marked item and the line checked below depend
  // on it.
  ASSERT_NE(std::find(installed.begin(), installed.end(), "en_US"), installed.end())
      << "install hunspell-en-us (scripts/setup-deps.sh)";
  TD::RunApplication(&app, [&] {
    Open(Configuration({}));
    EXPECT_EQ(TD::MenuLabels("MF_SpellingLanguage", {}), installed);
    EXPECT_EQ(TD::MarkedItem("MF_SpellingLanguage"), "en_US");
    // Made a std::string so that the texts are compared and not two pointers. The marked en_US
    // must not be stored, or a later change of the desktop's language would have no effect.
    EXPECT_EQ(Save().GetString(kSpellingLanguageKey.name, "(none)"), std::string("(none)"))
        << "the desktop's language is followed until the user picks one";
    // Takes the first dictionary unless that is en_US, otherwise the last. With en_US as the only
    // one installed the pick is en_US itself, and it is still stored because the user chose it.
    const std::string other = installed.front() != "en_US" ? installed.front() : installed.back();
    ASSERT_TRUE(TD::PickMenuItem("MF_SpellingLanguage", {other}));
    EXPECT_TRUE(TD::WaitFor([&] { return TD::Text("SpellingNote") == "Dictionary: " + other; }))
        << TD::Text("SpellingNote");
    EXPECT_EQ(Save().GetString(kSpellingLanguageKey.name, ""), other);
    Close();
  });
}

// An unchecked box at Save means that no program is the default for mail links: the line goes even
// though it names another program and the box was never touched. The other associations stay.
TEST_F(ConfigWindowTest, SaveWithTheBoxOffTakesTheDefaultFromAnyOtherProgram) {
  const std::string before =
      "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/mailto=othermail.desktop\n";
  home.SetMimeApps(before);
  Run(Configuration({}), [&] {
    ASSERT_FALSE(TD::IsChecked("Mimecheckbox"));
    Save();
    // The file is read without waiting, so it has to be written by the time the settings have
    // arrived.
    EXPECT_EQ(home.MimeApps(), "[Default Applications]\ntext/html=firefox.desktop\n");
  });
}

TEST_F(ConfigWindowTest, DropsOnTheWindowChangeNothing) {
  Run(Configuration({{"a", "ha", 1}}, 3), [&] {
    Fill("b", "hb", "2");
    ASSERT_TRUE(TD::Drop("MainConfView", BPoint(10, 180), "text/uri-list", "file:///etc/hostname\n"));
    // The same drop once more as a bare message to the window, past the widgets, so that both ways
    // in are covered.
    BMessage drop(B_SIMPLE_DATA);
    drop.AddString("refs", "file:///etc/hostname");
    window->PostMessage(&drop);
    // Comes after both drops in the window's queue, so anything they had changed would show in
    // these settings.
    const BMessage saved = Save();
    EXPECT_EQ(Servers(saved), (std::vector<Server>{{"a", "ha", 1}}));
    EXPECT_EQ(saved.FindInt32(kEncodingKey.name), 3);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"b", "hb", "2"}));
    EXPECT_EQ(app.inbox.Count(), 1u) << "only the Save reached the application";
  });
}

// Only a file written elsewhere has server lists of unequal length: the
// window shows the servers that have all three values and keeps the lists
// parallel from then on.
TEST_F(ConfigWindowTest, ServerListsOfUnequalLengthAreCutToTheCompleteServers) {
  struct Case {
    const char* what;
    std::function<void(BMessage*)> change;
    std::vector<Server> kept;
  };
  const Case cases[] = {
      {"a host missing",
       [](BMessage* m) { m->RemoveData(kServerHostKey.name, 2); },
       {{"a", "ha", 1}, {"b", "hb", 2}}},
      {"a nickname missing",
       [](BMessage* m) { m->RemoveData(kServerNickKey.name, 1); },
       {{"a", "ha", 1}, {"c", "hb", 2}}},
      {"an extra port",
       [](BMessage* m) { m->AddInt32(kServerPortKey.name, 99); },
       {{"a", "ha", 1}, {"b", "hb", 2}, {"c", "hc", 3}}},
      {"no ports at all", [](BMessage* m) { m->RemoveName(kServerPortKey.name); }, {}},
      {"ports as strings",
       [](BMessage* m) {
         // The integers have to go first, since a BMessage field holds values of one type only.
         m->RemoveName(kServerPortKey.name);
         for (const char* port : {"1", "2", "3"}) m->AddString(kServerPortKey.name, port);
       },
       {}},
  };
  TD::RunApplication(&app, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      BMessage config = Configuration({{"a", "ha", 1}, {"b", "hb", 2}, {"c", "hc", 3}});
      c.change(&config);
      Open(config);
      EXPECT_TRUE(TD::WaitFor([&] { return TD::ListRows("ServerList").size() == c.kept.size(); }));
      Fill("new", "hn", "4");
      ASSERT_TRUE(TD::Press("AddServer"));
      std::vector<Server> expected = c.kept;
      // The added server shows whether the leftovers were really dropped. If the extra port 99 had
      // stayed in its list, it would stand at index 3 and the new server would get 99 instead of
      // 4.
      expected.emplace_back("new", "hn", 4);
      EXPECT_EQ(Servers(Save()), expected);
      Close();
    }
  });
}

}  // namespace
