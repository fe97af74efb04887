// SPDX-License-Identifier: MIT
// The server list over the settings message: which servers count when the
// three lists disagree, and edits that keep them parallel.
#include "common/ServerList.h"
#include "common/SettingsKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// "nick host port" for each server the list gives, in order.
std::vector<std::string> Servers(BMessage* settings) {
  std::vector<std::string> servers;
  ServerEntry entry;
  // No count is asked for: the loop ends at the first index that ServerAt refuses, so settings
  // without a complete server give an empty vector.
  for (int32 i = 0; ServerList(settings).ServerAt(i, &entry); i++)
    servers.push_back(entry.nick.Std() + " " + entry.host.Std() + " " + std::to_string(entry.port));
  return servers;
}

// Settings holding servers a (ha, 1), b (hb, 2) and c (hc, 3).
BMessage ThreeServers() {
  BMessage settings;
  ServerList servers(&settings);
  servers.AddServer({"a", "ha", 1});
  servers.AddServer({"b", "hb", 2});
  servers.AddServer({"c", "hc", 3});
  return settings;
}

// Counts the raw values under one name, whatever their type, and gives 0 when GetInfo fails.
int32 Count(const BMessage& settings, const char* name) {
  type_code type;
  int32 count = 0;
  return settings.GetInfo(name, &type, &count) == B_OK ? count : 0;
}

TEST(ServerList, OnlyServersWithAllThreeValuesCountAndCuttingKeepsThem) {
  const struct Case {
    const char* what;
    std::function<void(BMessage*)> damage;
    // Expected both before and after the cut; its size is also the length each raw list must have
    // afterwards.
    std::vector<std::string> servers;
  } cases[] = {
      {"parallel lists", [](BMessage*) {}, {"a ha 1", "b hb 2", "c hc 3"}},
      {"a host missing", [](BMessage* m) { m->RemoveData(kServerHostKey.name, 2); }, {"a ha 1", "b hb 2"}},
      {"an extra port",
       [](BMessage* m) { m->AddInt32(kServerPortKey.name, 99); },
       {"a ha 1", "b hb 2", "c hc 3"}},
      {"no nicknames", [](BMessage* m) { m->RemoveName(kServerNickKey.name); }, {}},
      {"ports of another type",
       [](BMessage* m) {
         // The number ports go first, so the string is the only value left under the name and no
         // server has a usable port.
         m->RemoveName(kServerPortKey.name);
         m->AddString(kServerPortKey.name, "1");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BMessage settings = ThreeServers();
    c.damage(&settings);
    EXPECT_EQ(Servers(&settings), c.servers);
    ServerList(&settings).KeepCompleteServers();
    EXPECT_EQ(Servers(&settings), c.servers) << "cutting keeps every complete server";
    // Servers() can't show leftovers: with the extra port it reads three servers before and after
    // the cut, while the port list must shrink from 4 values to 3.
    for (const char* name : {kServerNickKey.name, kServerHostKey.name, kServerPortKey.name})
      EXPECT_EQ(Count(settings, name), int32(c.servers.size())) << name;
    EXPECT_EQ(settings.HasField(kServerNickKey.name), !c.servers.empty())
        << "no complete server: the lists go";
  }
}

TEST(ServerList, EditsTouchOneServerAndRefuseAnIndexWithoutOne) {
  BMessage settings = ThreeServers();
  ServerList servers(&settings);
  EXPECT_TRUE(servers.ReplaceServer(1, {"B", "hB", 20}));
  // Removal shifts the rest down: B moves from index 1 to 0 and c from 2 to 1, which makes 2 the
  // first index past the end below.
  EXPECT_TRUE(servers.RemoveServer(0));
  EXPECT_EQ(Servers(&settings), (std::vector<std::string>{"B hB 20", "c hc 3"}));

  for (int32 index : {-1, 2}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(servers.ReplaceServer(index, {"x", "hx", 9}));
    EXPECT_FALSE(servers.RemoveServer(index));
    // Filled beforehand, so that a write by the refused read would show.
    ServerEntry entry{"kept", "kept", 7};
    EXPECT_FALSE(servers.ServerAt(index, &entry));
    EXPECT_EQ(entry.nick.Std(), "kept") << "a failed read leaves the entry alone";
  }
  EXPECT_EQ(Servers(&settings), (std::vector<std::string>{"B hB 20", "c hc 3"}));
}

}  // namespace
