// SPDX-License-Identifier: MIT
// The user's own SMTP servers in the settings message (MSG_SETTINGS): three
// parallel lists, "ServerNick" and "ServerHost" (strings) and "ServerPort"
// (int32; their keys in common/SettingsKeys.h), whose values at index i
// together describe server i. The one place that reads and writes these
// fields: the server menu reads the list, the configuration window edits
// it.
//
// A settings file written elsewhere may hold lists of unequal length or of
// another type; only the servers whose three values are all there count
// (a list of another type counts as empty).
#pragma once

#include "platform/app/BMessage.h"
#include "platform/support/BString.h"

// One server.
struct ServerEntry {
  BString nick;
  BString host;
  int32 port = 0;
};

class ServerList {
 public:
  // Works on `settings` in place; the caller keeps owning it, and it must
  // outlive the list.
  explicit ServerList(BMessage* settings) : fSettings(settings) {}

  // How many complete servers there are: the length of the shortest list.
  int32 CountServers() const;
  // Server `index`; false, with `*entry` untouched, when there is none.
  bool ServerAt(int32 index, ServerEntry* entry) const;
  // The nickname of server `index`, which must be below CountServers();
  // the settings message owns it, and it stays valid until that changes.
  // For lists of many servers read in turn: it neither counts nor copies.
  const char* NickAt(int32 index) const;

  // Appends a server after the complete ones; call KeepCompleteServers
  // first when the lists may be of unequal length.
  void AddServer(const ServerEntry& entry);
  // Replaces or removes server `index`; false when there is none.
  bool ReplaceServer(int32 index, const ServerEntry& entry);
  bool RemoveServer(int32 index);
  // Cuts the three lists to CountServers(), so that they stay parallel;
  // with no complete server, removes all three.
  void KeepCompleteServers();

 private:
  BMessage* fSettings;
};
