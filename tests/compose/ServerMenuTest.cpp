// The server menu of the compose form on the offscreen platform: its
// entries, what a pick puts in the Server and Port fields, and its rebuild
// when the application takes new settings.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandCodes.h"
#include "app/Velmo.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "fixtures/TempHome.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/qt/TestDriver.h"

namespace {
using TD = TestDriver;
using Labels = std::vector<std::string>;

constexpr char kServerField[] = "M_To";  // the name the form gives both menu fields

struct Server {
  const char* nick;
  const char* host;
  int32 port;
};

BMessage Settings(const std::vector<Server>& servers) {
  BMessage settings(MSG_SETTINGS);
  settings.AddRect("WindowFrame", BRect(30, 40, 495, 538));
  settings.AddInt32("encoding", 0);
  for (const Server& server : servers) {
    settings.AddString("ServerNick", server.nick);
    settings.AddString("ServerHost", server.host);
    settings.AddInt32("ServerPort", server.port);
  }
  return settings;
}

// The system's mail settings name `host` as the SMTP server.
void SetSystemSmtpHost(const TempHome& home, const std::string& host) {
  home.WriteFile(".config/msmtp/config", "account default\nhost " + host + "\nfrom me@example.org\n");
}

// The form has two menu fields named "M_To", and the driver finds views by
// name, the first one first. Taking the recipient field (the first) out
// of the form leaves the server field as the only one.
void KeepOnlyTheServerField(BWindow* window, VelmoView* view) {
  ASSERT_TRUE(TD::LockLooper(window));
  BView* recipients = view->FindView(kServerField);
  ASSERT_NE(recipients, view->fServerMenuField);
  view->RemoveChild(recipients);
  delete recipients;
  window->Unlock();
  ASSERT_TRUE(TD::WaitFor([] { return TD::Text(kServerField) == "Server"; }));
}

// Picks the item labelled `label` and waits until the Server and Port
// fields show what it carries.
::testing::AssertionResult Pick(const char* label, const std::string& server, const std::string& port) {
  if (!TD::PickMenuItem(kServerField, {label})) return ::testing::AssertionFailure() << "no item " << label;
  if (TD::WaitFor([&] { return TD::Text("T_server") == server && TD::Text("T_port") == port; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << label << " gave \"" << TD::Text("T_server") << "\" and \""
                                       << TD::Text("T_port") << "\"";
}

class ServerMenuTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (window) EXPECT_TRUE(TD::QuitWindow(window));
  }

  void OpenWindow(const std::vector<Server>& servers) { OpenWindow(Settings(servers)); }
  void OpenWindow(const BMessage& settings) {
    window = new VelmoWindow(BRect(30, 40, 495, 538), "Velmo", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
                             B_CURRENT_WORKSPACE, settings);
    window->Show();
    KeepOnlyTheServerField(window, window->fComposeView);
  }

  // What each item's message carries, read on the view's side: "command
  // server port" per item, "-" for the separator.
  Labels Carried() {
    Labels carried;
    EXPECT_TRUE(TD::LockLooper(window));
    BMenu* menu = window->fComposeView->fServerMenuField->Menu();
    for (int32 i = 0; i < menu->CountItems(); i++) {
      const BMenuItem* item = menu->ItemAt(i);
      const BMessage* message = item->Message();
      if (!message) {
        carried.push_back("-");
        continue;
      }
      type_code type;
      int32 servers = 0, ports = 0;
      message->GetInfo("server", &type, &servers);
      message->GetInfo("port", &type, &ports);
      EXPECT_EQ(servers, 1);
      EXPECT_EQ(ports, 1);
      EXPECT_EQ(item->Target(), window->fComposeView);
      carried.push_back(std::to_string(message->what) + " " + message->GetString("server", "?") + " " +
                        message->GetString("port", "?"));
    }
    window->Unlock();
    return carried;
  }

  TempHome home;
  VelmoWindow* window = nullptr;
};

TEST_F(ServerMenuTest, WithoutServersTheMenuHoldsDefaultAndASeparator) {
  SetSystemSmtpHost(home, "smtp.isp.example");
  OpenWindow({});
  EXPECT_EQ(TD::MenuLabels(kServerField, {}), (Labels{"Default", "-"}));
  EXPECT_EQ(TD::Text(kServerField), "Server");
  EXPECT_EQ(Carried(), (Labels{"76 smtp.isp.example 25", "-"}));
}

TEST_F(ServerMenuTest, DefaultCarriesTheSystemHostOrNothingAndPort25) {
  struct DefaultCase {
    const char* what;
    const char* host;  // null: no mail settings at all
    const char* server;
  };
  const DefaultCase cases[] = {
      {"a system SMTP host", "smtp.isp.example", "smtp.isp.example"},
      {"no mail settings", nullptr, ""},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome caseHome;
    if (c.host) SetSystemSmtpHost(caseHome, c.host);
    OpenWindow({{"Work", "mail.work.example", 587}});
    ASSERT_TRUE(TD::Type("T_server", "typed.example.org"));
    ASSERT_TRUE(TD::Type("T_port", "2525"));
    EXPECT_TRUE(Pick("Default", c.server, "25"));
    EXPECT_TRUE(TD::QuitWindow(window));
    window = nullptr;
  }
}

TEST_F(ServerMenuTest, StoredServersFollowInListOrderAndAPickFillsServerAndPort) {
  OpenWindow({{"Home", "smtp.home.example", 25},
              {"Work", "mail.work.example", 587},
              {"Relay", "relay.example", 2147483647},
              {"Work", "backup.work.example", 2525},
              {"Odd", "odd.example", -1},
              {"Zero", "zero.example", 0}});
  EXPECT_EQ(TD::MenuLabels(kServerField, {}), (Labels{"Default", "-", "Home", "Work", "Relay", "Work", "Odd", "Zero"}));
  EXPECT_TRUE(Pick("Work", "mail.work.example", "587"));
  EXPECT_TRUE(Pick("Home", "smtp.home.example", "25"));
  EXPECT_TRUE(Pick("Odd", "odd.example", "-1"));
  EXPECT_EQ(TD::Text(kServerField), "Server") << "no item is ever marked";

  // The two "Work" items each carry their own host and port.
  const Labels carried = Carried();
  EXPECT_EQ(Labels(carried.begin() + 2, carried.end()),
            (Labels{"76 smtp.home.example 25", "76 mail.work.example 587", "76 relay.example 2147483647",
                    "76 backup.work.example 2525", "76 odd.example -1", "76 zero.example 0"}));
}

// The three lists are parallel; a settings file written elsewhere may hold
// fewer hosts or ports than nicknames. Only complete servers are shown.
TEST_F(ServerMenuTest, OnlyServersWithNicknameHostAndPortAreShown) {
  struct ShortCase {
    const char* what;
    int hosts;
    int ports;
    Labels shown;
  };
  const ShortCase cases[] = {
      {"one host fewer", 2, 3, {"Default", "-", "A", "B"}},
      {"one port", 3, 1, {"Default", "-", "A"}},
      {"no hosts", 0, 3, {"Default", "-"}},
  };
  const char* nicks[] = {"A", "B", "C"};
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.what);
    BMessage settings(MSG_SETTINGS);
    for (int i = 0; i < 3; i++) settings.AddString("ServerNick", nicks[i]);
    for (int i = 0; i < c.hosts; i++) settings.AddString("ServerHost", (std::string(nicks[i]) + ".example").c_str());
    for (int i = 0; i < c.ports; i++) settings.AddInt32("ServerPort", 25 + i);
    OpenWindow(settings);
    EXPECT_EQ(TD::MenuLabels(kServerField, {}), c.shown);
    EXPECT_TRUE(TD::QuitWindow(window));
    window = nullptr;
  }
}

// New settings reach the main window through the application object, which
// replaces the compose view's settings and rebuilds the menu from its own
// thread, under the window's lock.
TEST(ServerMenuSettings, NewSettingsRebuildTheMenuAtOnceAndLeaveTheFieldsAlone) {
  TempHome home;
  SetSystemSmtpHost(home, "old.isp.example");
  BMessage stored = Settings({{"Old", "old.example", 25}});
  home.WriteFile(".config/Velmo.cf", stored.Flatten());
  Velmo velmo;
  VelmoWindow* window = velmo.MainWindow();
  KeepOnlyTheServerField(window, window->fComposeView);
  EXPECT_EQ(TD::MenuLabels(kServerField, {}), (Labels{"Default", "-", "Old"}));
  ASSERT_TRUE(TD::Type("T_server", "typed.example.org"));
  ASSERT_TRUE(TD::Type("T_port", "2525"));

  SetSystemSmtpHost(home, "new.isp.example");
  BMessage changed = Settings({{"New", "new.example", 465}, {"Other", "other.example", 587}});
  std::atomic<bool> applied{false};
  std::thread application([&] {
    velmo.MessageReceived(&changed);
    applied = true;
  });
  EXPECT_TRUE(TD::WaitFor([&] { return applied.load(); }));
  application.join();

  EXPECT_TRUE(TD::WaitFor([] { return TD::MenuLabels(kServerField, {}) == Labels{"Default", "-", "New", "Other"}; }))
      << TD::MenuLabels(kServerField, {}).size() << " items";
  EXPECT_EQ(TD::Text("T_server"), "typed.example.org");
  EXPECT_EQ(TD::Text("T_port"), "2525");
  EXPECT_EQ(TD::Text(kServerField), "Server");
  EXPECT_TRUE(Pick("Other", "other.example", "587"));
  EXPECT_TRUE(Pick("Default", "new.isp.example", "25")) << "the host as it is when the menu is filled";
}

}  // namespace
