// SPDX-License-Identifier: MIT
#include "common/ServerList.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kNickField = "ServerNick";
constexpr const char* kHostField = "ServerHost";
constexpr const char* kPortField = "ServerPort";

struct Field {
  const char* name;
  type_code type;
};
constexpr Field kFields[] = {
    {kNickField, B_STRING_TYPE}, {kHostField, B_STRING_TYPE}, {kPortField, B_INT32_TYPE}};

// How many values `field` holds with its type; 0 when it is missing or of
// another type.
int32 CountOf(const BMessage& message, const Field& field) {
  type_code found;
  int32 count = 0;
  if (message.GetInfo(field.name, &found, &count) != B_OK || found != field.type) return 0;
  return count;
}

}  // namespace

int32 ServerList::CountServers() const {
  int32 servers = INT32_MAX;
  for (const Field& field : kFields) servers = std::min(servers, CountOf(*fSettings, field));
  return servers;
}

bool ServerList::ServerAt(int32 index, ServerEntry* entry) const {
  if (index < 0 || index >= CountServers()) return false;
  fSettings->FindString(kNickField, index, &entry->nick);
  fSettings->FindString(kHostField, index, &entry->host);
  entry->port = fSettings->FindInt32(kPortField, index);
  return true;
}

void ServerList::AddServer(const ServerEntry& entry) {
  fSettings->AddString(kNickField, entry.nick);
  fSettings->AddString(kHostField, entry.host);
  fSettings->AddInt32(kPortField, entry.port);
}

bool ServerList::ReplaceServer(int32 index, const ServerEntry& entry) {
  if (index < 0 || index >= CountServers()) return false;
  fSettings->ReplaceString(kNickField, index, entry.nick.String());
  fSettings->ReplaceString(kHostField, index, entry.host.String());
  fSettings->ReplaceInt32(kPortField, index, entry.port);
  return true;
}

bool ServerList::RemoveServer(int32 index) {
  if (index < 0 || index >= CountServers()) return false;
  for (const Field& field : kFields) fSettings->RemoveData(field.name, index);
  return true;
}

void ServerList::KeepCompleteServers() {
  const int32 servers = CountServers();
  for (const Field& field : kFields) {
    if (!fSettings->HasField(field.name)) continue;
    if (servers == 0) {
      fSettings->RemoveName(field.name);
      continue;
    }
    for (int32 count = CountOf(*fSettings, field); count > servers; count--)
      fSettings->RemoveData(field.name, count - 1);
  }
}
