// The private messages by which peers report to their window's looper.
#pragma once

#include "platform/support/SupportDefs.h"

// A peer was used (a button pressed, a menu item picked, a field's edit
// finished). Fields: kPeerToken, and kPeerItem for a menu item.
constexpr uint32 kPeerInvoked = four_char_code("_PIV");
// int64: the token of the view whose peer reports.
constexpr const char* kPeerToken = "_peer_token";
// int64: the token of the menu item picked.
constexpr const char* kPeerItem = "_peer_item";
