// SPDX-License-Identifier: MIT
// The private messages by which peers report to their window's looper.
#pragma once

#include "platform/support/SupportDefs.h"

// A peer was used (a button pressed, a menu item picked, a field's edit
// finished). Fields: kPeerToken, and kPeerItem for a menu item.
constexpr uint32 kPeerInvoked = four_char_code("_PIV");
// A window shortcut was pressed. Field: kPeerShortcutIndex (int32), the
// shortcut's place in the order the window added them.
constexpr uint32 kPeerShortcut = four_char_code("_PSC");
constexpr const char* kPeerShortcutIndex = "_peer_shortcut";
// int64: the token of the view whose peer reports.
constexpr const char* kPeerToken = "_peer_token";
// int64: the token of the menu item picked.
constexpr const char* kPeerItem = "_peer_item";
// int64, in a text view's kPeerInvoked: the user's paste, drop or key was
// refused, and the text would have had this many bytes.
constexpr const char* kPeerRefusedBytes = "_peer_refused";
// int64, beside it when a paste held a run of this many characters with no
// place to break a line, too long to lay out.
constexpr const char* kPeerRefusedRun = "_peer_run";
// int32, in a dragger's or a list view's kPeerInvoked: what the user asked.
constexpr const char* kPeerAction = "_peer_action";
enum : int32 {
  kPeerActionDrag = 1,    // pressed and dragged: start a drag of the target
  kPeerActionRemove = 2,  // chose "Remove replicant"
  kPeerActionDelete = 3,  // in a list view's: pressed Delete on a selected row
  kPeerActionRow = 4,     // in a list view's: pressed the button of row kPeerRow
};
// int32, beside kPeerActionRow: the row whose button was pressed.
constexpr const char* kPeerRow = "_peer_row";

// The type of a replicant's drag data: one flattened archive of a view.
inline constexpr const char* kReplicantMimeType = "application/x-velmo-replicant";

// A replicant was dropped on a shelf's view; posted to the shelf. Fields:
// kReplicantArchive (B_RAW_TYPE, the flattened archive) and kReplicantWhere
// (the drop point in the shelf view's coordinates).
constexpr uint32 kReplicantDropped = four_char_code("_RDP");
constexpr const char* kReplicantArchive = "archive";
constexpr const char* kReplicantWhere = "where";
