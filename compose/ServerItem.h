// SPDX-License-Identifier: MIT
// One stored server's item in the server menu. It holds no message of its
// own: a settings file of ninety thousand servers would hold as many. It
// keeps the index of its server in the settings message it was made from
// and makes the message MSG_SERVER_SELECTED with that server's host as
// "server" and its port in decimal as "port" when it is picked.
#pragma once

#include "platform/interface/BMenuItem.h"

class ServerItem final : public BMenuItem {
 public:
  // Server `index` of `settings` (see ServerList), labelled `label`.
  // `settings` is only read; it stays the caller's and must outlive the
  // item (the menu is made again whenever its servers change).
  ServerItem(const char* label, BMessage* settings, int32 index);

  // Posts MSG_SERVER_SELECTED for the server, or a copy of `message` when
  // one is given, to the item's target (see BInvoker::Invoke); B_BAD_INDEX
  // when the settings no longer hold the server.
  status_t Invoke(BMessage* message = nullptr) override;

 private:
  BMessage* fSettings;
  int32 fIndex;
};
