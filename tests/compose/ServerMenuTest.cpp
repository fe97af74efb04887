// SPDX-License-Identifier: MIT
// The server menu of the compose form in the running program on the
// offscreen platform: its entries, what a pick puts in the Server and Port
// fields, and its rebuild when the application takes new settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/VelmoView.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BTextControl.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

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
  for (const Server& server : servers) {
    settings.AddString(kServerNickKey.name, server.nick);
    settings.AddString(kServerHostKey.name, server.host);
    settings.AddInt32(kServerPortKey.name, server.port);
  }
  return settings;
}

// Picks the item labelled `label` and waits until the Server and Port
// fields show what it carries.
::testing::AssertionResult Pick(const char* label, const std::string& server, const std::string& port) {
  if (!TD::PickMenuItem(kServerField, {label})) return ::testing::AssertionFailure() << "no item " << label;
  if (TD::WaitFor([&] { return TD::Text("T_server") == server && TD::Text("T_port") == port; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << label << " gave \"" << TD::Text("T_server") << "\" and \"" << TD::Text("T_port") << "\"";
}

class ServerMenuTest : public VelmoFixture {
 protected:
  // The system's mail settings name `host` as the SMTP server.
  void SetSystemSmtpHost(const std::string& host) const {
    fHome.WriteFile(".config/msmtp/config", "account default\nhost " + host + "\nfrom me@example.org\n");
  }

  // Starts the program with `settings` and runs `steps` in it. The form
  // has two menu fields named "M_To", and the driver finds views by name,
  // the first one first; so the recipient field (the first) is taken out
  // of the form before the steps, leaving the server field the only one.
  void RunWith(const BMessage& settings, const std::function<void()>& steps) {
    WriteSettings(settings);
    Start();
    Run([&] {
      Locked([&] {
        BView* recipients = View()->FindView(kServerField);
        ASSERT_NE(recipients, View()->fServerMenuField);
        View()->RemoveChild(recipients);
        delete recipients;
      });
      ASSERT_TRUE(TD::WaitFor([] { return TD::Text(kServerField) == "Server"; }));
      steps();
    });
    End();
  }

  // What a pick of each item puts in the Server and Port fields, each
  // item invoked in turn on the view's side: "server port" per item, "-"
  // for the separator.
  Labels Carried() {
    Labels carried;
    int32 count = 0;
    Locked([&] { count = View()->fServerMenuField->Menu()->CountItems(); });
    for (int32 i = 0; i < count; i++) {
      bool separator = false;
      Locked([&] {
        BMenuItem* item = View()->fServerMenuField->Menu()->ItemAt(i);
        separator = item->IsSeparator();
        if (separator) return;
        EXPECT_EQ(item->Target(), View());
        View()->fServerField->SetText("?");
        View()->fPortField->SetText("?");
        EXPECT_EQ(item->Invoke(), B_OK);
      });
      if (separator) {
        carried.push_back("-");
        continue;
      }
      // The port is never empty: both fields have been filled once it changed.
      EXPECT_TRUE(TD::WaitFor([] { return TD::Text("T_port") != "?"; })) << "item " << i;
      carried.push_back(TD::Text("T_server") + " " + TD::Text("T_port"));
    }
    return carried;
  }
};

TEST_F(ServerMenuTest, WithoutServersTheMenuHoldsDefaultAndASeparator) {
  RunWith(Settings({}), [&] {
    EXPECT_EQ(TD::MenuLabels(kServerField, {}), (Labels{"Default", "-"}));
    EXPECT_EQ(TD::Text(kServerField), "Server");
    EXPECT_EQ(Carried(), (Labels{std::string(kSmtpHost) + " 25", "-"}));
  });
}

TEST_F(ServerMenuTest, DefaultCarriesTheSystemHostOrNothingAndItsPort) {
  struct DefaultCase {
    const char* what;
    const char* msmtp;  // the mail settings file
    const char* server;
    const char* port;  // the default account's, as msmtp counts it
  };
  const DefaultCase cases[] = {
      {"a system SMTP host", "account default\nhost smtp.isp.example\n", "smtp.isp.example", "25"},
      {"an account without a host", "account default\nfrom me@example.org\n", "", "25"},
      {"a submission port", "account default\nhost smtp.isp.example\nport 587\ntls on\n", "smtp.isp.example",
       "587"},
      {"TLS from the first byte", "account default\nhost smtp.isp.example\ntls on\ntls_starttls off\n",
       "smtp.isp.example", "465"},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    fHome.WriteFile(".config/msmtp/config", c.msmtp);
    RunWith(Settings({{"Work", "mail.work.example", 587}}), [&] {
      EXPECT_TRUE(WaitForText("T_port", c.port)) << "a first start takes the default account's port";
      ASSERT_TRUE(TD::Type("T_server", "typed.example.org"));
      ASSERT_TRUE(TD::Type("T_port", "2525"));
      EXPECT_TRUE(Pick("Default", c.server, c.port));
    });
  }
}

TEST_F(ServerMenuTest, StoredServersFollowInListOrderAndAPickFillsServerAndPort) {
  const BMessage settings = Settings({{"Home", "smtp.home.example", 25},
                                      {"Work", "mail.work.example", 587},
                                      {"Relay", "relay.example", 2147483647},
                                      {"Work", "backup.work.example", 2525},
                                      {"Odd", "odd.example", -1},
                                      {"Zero", "zero.example", 0}});
  RunWith(settings, [&] {
    EXPECT_EQ(TD::MenuLabels(kServerField, {}),
              (Labels{"Default", "-", "Home", "Work", "Relay", "Work", "Odd", "Zero"}));
    EXPECT_TRUE(Pick("Work", "mail.work.example", "587"));
    EXPECT_TRUE(Pick("Home", "smtp.home.example", "25"));
    EXPECT_TRUE(Pick("Odd", "odd.example", "-1"));
    EXPECT_EQ(TD::Text(kServerField), "Server") << "no item is ever marked";

    // The two "Work" items each carry their own host and port.
    const Labels carried = Carried();
    ASSERT_EQ(carried.size(), 8u);
    EXPECT_EQ(Labels(carried.begin() + 2, carried.end()),
              (Labels{"smtp.home.example 25", "mail.work.example 587", "relay.example 2147483647",
                      "backup.work.example 2525", "odd.example -1", "zero.example 0"}));
  });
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
    for (int i = 0; i < 3; i++) settings.AddString(kServerNickKey.name, nicks[i]);
    for (int i = 0; i < c.hosts; i++)
      settings.AddString(kServerHostKey.name, (std::string(nicks[i]) + ".example").c_str());
    for (int i = 0; i < c.ports; i++) settings.AddInt32(kServerPortKey.name, 25 + i);
    RunWith(settings, [&] { EXPECT_EQ(TD::MenuLabels(kServerField, {}), c.shown); });
  }
}

// The user's other msmtp accounts come right under "Default", by name,
// before the stored servers; a pick also fills From with the account's
// address.
TEST_F(ServerMenuTest, OtherMsmtpAccountsFollowDefaultAndAPickFillsServerPortAndFrom) {
  fHome.WriteFile(".config/msmtp/config",
                  "defaults\ntls on\n"
                  "account work\nhost smtp.work.example\nport 587\nfrom me@work.example\n"
                  "account default\nhost smtp.isp.example\nfrom me@isp.example\n"
                  "account club\nhost mail.club.example\ntls_starttls off\nfrom chair@club.example\n");
  RunWith(Settings({{"Relay", "relay.example", 2525}}), [&] {
    EXPECT_EQ(TD::MenuLabels(kServerField, {}), (Labels{"Default", "work", "club", "-", "Relay"}));
    EXPECT_TRUE(Pick("club", "mail.club.example", "465"));
    EXPECT_EQ(TD::Text("T_from"), "chair@club.example");
    EXPECT_TRUE(Pick("work", "smtp.work.example", "587"));
    EXPECT_EQ(TD::Text("T_from"), "me@work.example");
    EXPECT_TRUE(Pick("Relay", "relay.example", "2525"));
    EXPECT_EQ(TD::Text("T_from"), "me@work.example") << "a stored server leaves From as it is";
  });
}

// New settings reach the main window through the application object, which
// replaces the compose view's settings and rebuilds the menu on its own
// thread, under the window's lock.
TEST_F(ServerMenuTest, NewSettingsRebuildTheMenuAtOnceAndLeaveTheFieldsAlone) {
  RunWith(Settings({{"Old", "old.example", 25}}), [&] {
    EXPECT_EQ(TD::MenuLabels(kServerField, {}), (Labels{"Default", "-", "Old"}));
    ASSERT_TRUE(TD::Type("T_server", "typed.example.org"));
    ASSERT_TRUE(TD::Type("T_port", "2525"));

    SetSystemSmtpHost("new.isp.example");
    BMessage changed = Settings({{"New", "new.example", 465}, {"Other", "other.example", 587}});
    ASSERT_EQ(App()->PostMessage(&changed), B_OK);
    EXPECT_TRUE(TD::WaitFor([] {
      return TD::MenuLabels(kServerField, {}) == Labels{"Default", "-", "New", "Other"};
    })) << TD::MenuLabels(kServerField, {}).size()
        << " items";
    EXPECT_EQ(TD::Text("T_server"), "typed.example.org");
    EXPECT_EQ(TD::Text("T_port"), "2525");
    EXPECT_EQ(TD::Text(kServerField), "Server");
    EXPECT_TRUE(Pick("Other", "other.example", "587"));
    EXPECT_TRUE(Pick("Default", "new.isp.example", "25")) << "the host as it is when the menu is filled";
  });
}

// A long list, as a settings file of many servers holds: the menu opens
// with every nickname in list order, and a pick anywhere in it, from the
// display or on the view's side, carries that server's host and port.
TEST_F(ServerMenuTest, ManyServersOpenInOrderAndEachPickCarriesItsOwn) {
  constexpr int kServers = 20000;
  BMessage settings(MSG_SETTINGS);
  for (int i = 0; i < kServers; i++) {
    settings.AddString(kServerNickKey.name, ("Srv " + std::to_string(i)).c_str());
    settings.AddString(kServerHostKey.name, ("mx" + std::to_string(i) + ".example").c_str());
    settings.AddInt32(kServerPortKey.name, 1000 + i);
  }
  RunWith(settings, [&] {
    const Labels labels = TD::MenuLabels(kServerField, {});
    ASSERT_EQ(labels.size(), size_t(kServers + 2));
    EXPECT_EQ(Labels(labels.begin(), labels.begin() + 4), (Labels{"Default", "-", "Srv 0", "Srv 1"}));
    for (int i = 0; i < kServers; i += 997) EXPECT_EQ(labels[size_t(i + 2)], "Srv " + std::to_string(i));
    EXPECT_EQ(labels.back(), "Srv 19999");
    EXPECT_TRUE(Pick("Srv 12345", "mx12345.example", "13345"));
    EXPECT_TRUE(Pick("Srv 19999", "mx19999.example", "20999"));
    EXPECT_TRUE(Pick("Srv 0", "mx0.example", "1000"));
    EXPECT_TRUE(Pick("Default", kSmtpHost, "25"));
    EXPECT_EQ(TD::Text(kServerField), "Server");

    Locked([&] {
      BMenu* menu = View()->fServerMenuField->Menu();
      ASSERT_EQ(menu->CountItems(), kServers + 2);
      BMenuItem* item = menu->ItemAt(2 + 777);
      EXPECT_STREQ(item->Label(), "Srv 777");
      EXPECT_EQ(item->Target(), View());
      EXPECT_EQ(item->Invoke(), B_OK);
    });
    EXPECT_TRUE(WaitForText("T_server", "mx777.example"));
    EXPECT_EQ(TD::Text("T_port"), "1777");

    // Fewer servers in new settings: the menu shows exactly them.
    BMessage changed = Settings({{"New", "new.example", 465}});
    ASSERT_EQ(App()->PostMessage(&changed), B_OK);
    EXPECT_TRUE(TD::WaitFor([] {
      return TD::MenuLabels(kServerField, {}) == Labels{"Default", "-", "New"};
    }));
    EXPECT_TRUE(Pick("New", "new.example", "465"));
  });
}

}  // namespace
