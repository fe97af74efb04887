// SPDX-License-Identifier: MIT
// The peer of a file panel: a QFileDialog (object name "file_panel") for
// existing files, made on the GUI thread at the first Show and deleted
// when it closes.
#pragma once

#include <memory>
#include <string>

#include "platform/app/BMessage.h"
#include "platform/app/BMessenger.h"

class FilePanelPeer {
 public:
  // See BFilePanel.
  FilePanelPeer(BMessenger target, const BMessage& message);
  // Closes the dialog if it is open (on the GUI thread, later).
  ~FilePanelPeer();

  void Show(const std::string& title);

 private:
  struct Dialog;
  std::shared_ptr<Dialog> fDialog;  // shared with the GUI thread
};
