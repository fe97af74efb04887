// SPDX-License-Identifier: MIT
#include "common/ServerList.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "common/SettingsKeys.h"

namespace {

// Keeps the servers as three parallel lists inside the settings message and holds no copy, so each
// call sees the message as it stands. A server exists only where all three lists reach its index,
// and replacing or removing one checks the index against that count first. Counting, removing and
// cutting walk this one table, which keeps the lists in step.
constexpr SettingsKey kFields[] = {kServerNickKey, kServerHostKey, kServerPortKey};

// How many values `field` holds with its type; 0 when it is missing or of
// another type.
int32 CountOf(const BMessage& message, const SettingsKey& field) {
  type_code found;
  int32 count = 0;
  if (message.GetInfo(field.name, &found, &count) != B_OK || found != field.type) return 0;
  return count;
}

}  // namespace

int32 ServerList::CountServers() const {
  int32 servers = INT32_MAX;
  // The shortest list decides: 3 nicks, 3 hosts and 2 ports give 2 servers.
  for (const SettingsKey& field : kFields) servers = std::min(servers, CountOf(*fSettings, field));
  return servers;
}

bool ServerList::ServerAt(int32 index, ServerEntry* entry) const {
  if (index < 0 || index >= CountServers()) return false;
  fSettings->FindString(kServerNickKey.name, index, &entry->nick);
  fSettings->FindString(kServerHostKey.name, index, &entry->host);
  entry->port = fSettings->FindInt32(kServerPortKey.name, index);
  return true;
}

const char* ServerList::NickAt(int32 index) const {
  const char* nick = nullptr;
  const status_t found = fSettings->FindString(kServerNickKey.name, index, &nick);
  assert(found == B_OK);
  return found == B_OK ? nick : "";
}

void ServerList::AddServer(const ServerEntry& entry) {
  // Each value goes to the end of its own list. With 3 nicks but 2 hosts, the new nick would land
  // at 3 and its host at 2, beside an older nick.
  fSettings->AddString(kServerNickKey.name, entry.nick);
  fSettings->AddString(kServerHostKey.name, entry.host);
  fSettings->AddInt32(kServerPortKey.name, entry.port);
}

bool ServerList::ReplaceServer(int32 index, const ServerEntry& entry) {
  if (index < 0 || index >= CountServers()) return false;
  fSettings->ReplaceString(kServerNickKey.name, index, entry.nick.String());
  fSettings->ReplaceString(kServerHostKey.name, index, entry.host.String());
  fSettings->ReplaceInt32(kServerPortKey.name, index, entry.port);
  return true;
}

bool ServerList::RemoveServer(int32 index) {
  if (index < 0 || index >= CountServers()) return false;
  for (const SettingsKey& field : kFields) fSettings->RemoveData(field.name, index);
  return true;
}

void ServerList::KeepCompleteServers() {
  const int32 servers = CountServers();
  for (const SettingsKey& field : kFields) {
    if (!fSettings->HasField(field.name)) continue;
    // A list of another type counts 0, so the loop below would leave it in place; removing by name
    // clears it too.
    if (servers == 0) {
      fSettings->RemoveName(field.name);
      continue;
    }
    for (int32 count = CountOf(*fSettings, field); count > servers; count--)
      fSettings->RemoveData(field.name, count - 1);
  }
}
