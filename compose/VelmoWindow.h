// SPDX-License-Identifier: MIT
// The main window: a menu bar and, below it, the compose view. It starts
// the People editor for "Add new contact", passes mail links to the form,
// opens the file chooser for File > "Attach file…" (Ctrl+Shift+A), tells
// the application when its frame changes, keeps the message text
// wrapped to its width, and turns every quit request into a request to
// end the whole program.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/app/BMessage.h"
#include "platform/interface/BWindow.h"
#include "platform/support/BString.h"

class BFilePanel;
class BMenu;
class VelmoView;

class VelmoWindow : public BWindow {
 public:
  // `configuration` is copied on to the compose view; the window keeps none.
  VelmoWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
              uint32 workspace, const BMessage& configuration);
  ~VelmoWindow() override;

  void MessageReceived(BMessage* message) override;
  // Keeps the form's draft, then asks the application to quit; always
  // true.
  bool QuitRequested() override;
  void FrameMoved(BPoint newPosition) override;
  void FrameResized(float newWidth, float newHeight) override;

  // Fills To, Cc, Bcc, Subject and the message text from a mail link;
  // the form's draft stays on disk and the link's text starts a new one.
  // The status bar goes back to idle and the window comes forward
  // (Activate).
  void FieldsUpdate(const char* link);

  // The compose view "MainView"; owned by the window's view tree.
  VelmoView* fComposeView;

 private:
  void AddMenuBar();
  void AddComposeView(const BMessage& configuration);
  // Starts the People editor (the program for "application/x-person"),
  // or says in a stop alert why it could not be started.
  void AddContact();
  // Fills File > Drafts anew from the disk: the newest drafts, then
  // "Delete draft".
  void RebuildDraftsMenu();

  BMenu* fDraftsMenu = nullptr;                           // owned by the menu bar
  std::vector<std::pair<BString, BString>> fDraftsShown;  // id and label of each item
  // File > Attach file…: the chooser, made at its first use; a pick goes
  // to the form as MSG_ATTACH_FILES.
  std::unique_ptr<BFilePanel> fFilePanel;
};
