// SPDX-License-Identifier: MIT
// The desktop's chooser of files to open, as Qt finds it: the native one
// of Qt's platform theme (the XDG desktop portal's under the portal
// theme), else Qt's own dialog. Several files may be picked. The chooser
// does not block: when the user picks, the target is sent a copy of the
// panel's message with one "path" string (absolute) per file picked; a
// cancel sends nothing.
#pragma once

#include <memory>

#include "platform/app/BMessage.h"
#include "platform/app/BMessenger.h"

class FilePanelPeer;

class BFilePanel {
 public:
  // `message` is copied; it goes to `target` at each pick.
  BFilePanel(BMessenger target, const BMessage& message);
  // Closes the chooser if it is open; a pick after that is not sent.
  ~BFilePanel();
  BFilePanel(const BFilePanel&) = delete;
  BFilePanel& operator=(const BFilePanel&) = delete;

  // Opens the chooser titled `title` (copied), or, while it is open,
  // brings it forward. Returns at once.
  void Show(const char* title);

 private:
  std::unique_ptr<FilePanelPeer> fPeer;
};
