// SPDX-License-Identifier: MIT
#include "compose/VelmoWindow.h"

#include <cstring>

#include "app/CommandCodes.h"
#include "compose/MailLink.h"
#include "compose/VelmoView.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BTextView.h"
#include "platform/launch/BRoster.h"

namespace {

// The menu bar's bottom edge; the compose view starts there whatever height
// the bar takes.
constexpr float kMenuBarBottom = 19;

BMenuItem* Item(const char* label, uint32 command) {
  return new BMenuItem(label, new BMessage(command), 0, 0);
}

}  // namespace

VelmoWindow::VelmoWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                         uint32 workspace, const BMessage& configuration)
    : BWindow(frame, title, look, feel, flags, workspace), fComposeView(nullptr) {
  SetSizeLimits(220, 2000, 220, 2000);
  AddMenuBar();
  AddComposeView(configuration);
  // Keys beside the menu and the button, which show none.
  AddShortcut('q', B_COMMAND_KEY, new BMessage(B_QUIT_REQUESTED));
  AddShortcut(B_RETURN, B_COMMAND_KEY, new BMessage(MSG_SEND), fComposeView);
}

VelmoWindow::~VelmoWindow() = default;

void VelmoWindow::AddMenuBar() {
  BRect barFrame = Bounds();
  barFrame.bottom = kMenuBarBottom;
  BMenuBar* bar = new BMenuBar(barFrame, "M_velmo", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);

  BMenu* file = new BMenu("File", B_ITEMS_IN_COLUMN);
  file->AddItem(Item("About", B_ABOUT_REQUESTED));
  file->AddItem(Item("Quit", B_QUIT_REQUESTED));
  bar->AddItem(file);

  BMenu* preferences = new BMenu("Preferences", B_ITEMS_IN_COLUMN);
  preferences->AddItem(Item("Configuration", MSG_OPEN_CONFIG));
  preferences->AddItem(Item("Add new contact", MSG_ADD_CONTACT));
  bar->AddItem(preferences);

  AddChild(bar);
}

void VelmoWindow::AddComposeView(const BMessage& configuration) {
  BRect viewFrame = Bounds();
  viewFrame.top = kMenuBarBottom;
  fComposeView = new VelmoView(viewFrame, "MainView", configuration);
  fComposeView->SetViewColor(rgb_color{230, 230, 230, 0});
  AddChild(fComposeView);
}

void VelmoWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case MSG_ARGUMENT: {
      // Only another program can send a message without a proper link;
      // it changes nothing.
      const char* link = nullptr;
      if (message->FindString("Argument", &link) == B_OK && strlen(link) >= 7) FieldsUpdate(link);
      break;
    }
    case MSG_ADD_CONTACT:
      be_roster->Launch("application/x-person");
      break;
    case MSG_OPEN_CONFIG:
      be_app->PostMessage(message);
      break;
    case B_ABOUT_REQUESTED:
      fComposeView->MessageReceived(message);
      break;
    case B_QUIT_REQUESTED:
      QuitRequested();
      break;
    case B_SIMPLE_DATA:
      break;
    default:
      BWindow::MessageReceived(message);
  }
}

bool VelmoWindow::QuitRequested() {
  be_app->PostMessage(B_QUIT_REQUESTED);
  return true;
}

void VelmoWindow::FrameMoved(BPoint) { be_app->PostMessage(MSG_FRAME_CHANGED); }

void VelmoWindow::FrameResized(float, float) {
  fComposeView->fMsgView->SetTextRect(fComposeView->fMsgView->Bounds());
  be_app->PostMessage(MSG_FRAME_CHANGED);
}

void VelmoWindow::FieldsUpdate(const char* link) {
  const MailLink parts = MailLink::Parse(link);
  fComposeView->fToField->SetText(parts.to.String());
  fComposeView->fSubjectField->SetText(parts.subject.String());
  fComposeView->fMsgView->SetText(parts.body.String(), nullptr);
}
