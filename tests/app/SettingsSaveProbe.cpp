// SPDX-License-Identifier: MIT
// Saves velmo's settings over and over until it is killed, the way the
// configuration window's Save does (MSG_SETTINGS to the application), with
// two server lists in turn. Prints "saving" once the first save is done.
// Runs on the display that QT_QPA_PLATFORM names (offscreen in the tests).
#include <cstdio>
#include <string>

#include "app/Velmo.h"
#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"

namespace {

// A server list of `count` entries whose hosts carry `mark`, long enough
// that a save takes a while.
BMessage Settings(const BMessage& base, int32 encoding, const std::string& mark, int count) {
  BMessage settings(base);
  settings.ReplaceInt32(kEncodingKey.name, encoding);
  for (const char* list : {kServerNickKey.name, kServerHostKey.name, kServerPortKey.name})
    settings.RemoveName(list);
  for (int i = 0; i < count; i++) {
    const std::string host = mark + std::to_string(i) + "." + std::string(200, 'h') + ".example.org";
    settings.AddString(kServerNickKey.name, (mark + std::to_string(i)).c_str());
    settings.AddString(kServerHostKey.name, host.c_str());
    settings.AddInt32(kServerPortKey.name, 25 + i);
  }
  return settings;
}

}  // namespace

int main() {
  Velmo* velmo = new Velmo();
  const BMessage variants[2] = {Settings(velmo->Config(), 1, "first-", 300),
                                Settings(velmo->Config(), 2, "second-", 200)};
  velmo->MessageReceived(const_cast<BMessage*>(&variants[0]));
  std::puts("saving");
  std::fflush(stdout);
  for (unsigned i = 1;; i++) velmo->MessageReceived(const_cast<BMessage*>(&variants[i % 2]));
}
