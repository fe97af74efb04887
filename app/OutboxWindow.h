// SPDX-License-Identifier: MIT
// The Outbox window (File > Outbox): the mails waiting in the outbox, one
// row each with its To, its Subject, when it was queued (in the locale's
// short date and time) and the words of its last failed try; "Send now",
// which asks the OutboxSender to try every mail at once; and "Delete",
// which takes the selected mail out of the outbox unless it is being
// sent right now. A line below the list says in words what a button did.
//
// The list follows the outbox while the window is open, whichever process
// changes it: it is read again after each burst of changes in the
// outbox's folder of mails (a NodeMonitor on new: a mail put, removed or
// its failure noted) and at each MSG_OUTBOX_CHANGED (a report of the
// sender). A second monitor watches the outbox's folder, or while that is
// missing the first missing folder on the way to it, so that folders made
// after the window opened are watched as they come.
// Reading only looks at the files (OutboxListing), so it never holds up a
// send. One window per application: its end posts MSG_OUTBOX_CLOSED to the
// application.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "delivery/OutboxListing.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BWindow.h"

class BListView;
class BStringView;
class NodeMonitor;

class OutboxWindow : public BWindow {
 public:
  // `sender`: the OutboxSender's looper, which "Send now" asks
  // (MSG_OUTBOX_SEND_NOW: every mail, those set aside too); it may have
  // gone.
  explicit OutboxWindow(BMessenger sender);
  // Posts MSG_OUTBOX_CLOSED to the application.
  ~OutboxWindow() override;

  // MSG_OUTBOX_CHANGED, MSG_OUTBOX_FOLDER_CHANGED, MSG_OUTBOX_SEND_NOW,
  // MSG_OUTBOX_DELETE.
  void MessageReceived(BMessage* message) override;

 private:
  void AddColumnTitles();
  void AddList();
  void AddButtonsAndStatus();
  // Watches the outbox's folders as they are now, in place of any watch
  // before.
  void WatchFolders();
  // Reads the outbox and shows it where it has changed.
  void Refresh();
  void SendNow();
  void DeleteSelected();
  void Say(const std::string& text);

  const BMessenger fSender;
  BView* fMainView;
  BListView* fList;
  BStringView* fStatus;
  OutboxListing fListing;
  std::vector<std::string> fNames;               // the file of each row, in row order
  std::vector<std::string> fRows;                // the text of each row
  std::unique_ptr<NodeMonitor> fFoldersMonitor;  // the outbox's folder, or the first missing above
  std::unique_ptr<NodeMonitor> fMailsMonitor;    // its folder of mails
};
