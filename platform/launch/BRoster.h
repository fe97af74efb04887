// SPDX-License-Identifier: MIT
// The roster: starts applications. Reached through be_roster.
#pragma once

#include "platform/support/SupportDefs.h"

class BMessage;

// A running program's id: its process id.
typedef int32 team_id;

class BRoster {
 public:
  // Starts the default application for `mimeType` the freedesktop way:
  // the type is mapped as BMimeType maps it, its default desktop entry is
  // found (DefaultApplication.h), and the entry's command line, with its
  // field codes dropped, is started directly (no shell), in a session of
  // its own, with the default signal handling, an empty signal mask and
  // standard input from /dev/null. It runs on detached: the roster reaps
  // it when it ends, so no zombie stays behind.
  //
  // `initialMessage` is not delivered (desktop entries take no messages)
  // and stays the caller's. When `team` is not null it gets the new
  // process id on success; the caller must not wait for that process.
  //
  // Returns B_OK once the program has been started; B_BAD_VALUE for a null
  // or empty type; B_ENTRY_NOT_FOUND when no application handles the type
  // (then nothing is started); when the program could not be started,
  // the reason (B_ENTRY_NOT_FOUND for a missing program,
  // B_PERMISSION_DENIED, B_ERROR).
  status_t Launch(const char* mimeType, BMessage* initialMessage = nullptr, team_id* team = nullptr) const;
};

// The one roster of the process; never null.
extern const BRoster* be_roster;
