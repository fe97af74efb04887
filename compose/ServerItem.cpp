// SPDX-License-Identifier: MIT
#include "compose/ServerItem.h"

#include "common/CommandCodes.h"
#include "common/ServerList.h"
#include "platform/app/BMessage.h"

// Keeps only a pointer and an index, and reads the server from the settings at each pick, so a
// change made to them in between shows in the message.
ServerItem::ServerItem(const char* label, BMessage* settings, int32 index)
    : BMenuItem(label, nullptr), fSettings(settings), fIndex(index) {}

status_t ServerItem::Invoke(BMessage* message) {
  if (message) return BMenuItem::Invoke(message);
  const ServerList servers(fSettings);
  ServerEntry entry;
  if (!servers.ServerAt(fIndex, &entry)) return B_BAD_INDEX;
  // The port travels as text: 587 is sent as "587".
  BString port;
  port << entry.port;
  BMessage choice(MSG_SERVER_SELECTED);
  choice.AddString("server", entry.host);
  choice.AddString("port", port);
  return BMenuItem::Invoke(&choice);
}
