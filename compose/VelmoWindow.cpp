// SPDX-License-Identifier: MIT
#include "compose/VelmoWindow.h"

#include <cstring>
#include <ctime>

#include "common/CommandCodes.h"
#include "compose/DraftStore.h"
#include "compose/MailLink.h"
#include "compose/VelmoView.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BTextView.h"
#include "platform/launch/BRoster.h"
#include "platform/support/LocaleFormat.h"
#include "platform/support/Translation.h"

namespace {

// The menu bar's bottom edge; the compose view starts there whatever height
// the bar takes.
constexpr float kMenuBarBottom = 19;

// The Drafts menu lists this many drafts at most, the newest ones; older ones get no row in it.
constexpr size_t kDraftsShown = 20;
constexpr int32 kDraftWords = 6;

BMenuItem* Item(const char* label, uint32 command) {
  return new BMenuItem(label, new BMessage(command), 0, 0);
}

// The subject, else the first words of the text, on one line.
BString DraftTitle(const Draft& draft) {
  // The six-word bound holds for a subject as well as for text taken from the message. Line breaks
  // and tabs become spaces first, so that the loop has a single separator to look for.
  BString words = draft.subject.IsEmpty() ? draft.text : draft.subject;
  words.ReplaceAll('\n', ' ').ReplaceAll('\t', ' ');
  BString title;
  int32 count = 0;
  // Each turn takes the run from start to the next space. Two spaces in a row give an empty run,
  // which is neither added nor counted: "Re:  lunch" yields "Re:" (0 to 3), nothing at 4, then
  // "lunch" (5 to 10), so the title has one space.
  for (int32 start = 0; start < words.Length() && count < kDraftWords;) {
    int32 end = words.FindFirst(' ', start);
    // With no space left the last word runs to the end; start then lands past the length and the
    // loop stops.
    if (end < 0) end = words.Length();
    if (end > start) {
      BString word;
      words.CopyInto(word, start, end - start);
      if (!title.IsEmpty()) title << ' ';
      title << word;
      count++;
    }
    start = end + 1;
  }
  return title.IsEmpty() ? BString(T("(no subject)")) : title;
}

// "Title  (2026-12-22 09:30)", in local time as the locale writes it.
BString DraftLabel(const Draft& draft) {
  const std::string when = LocaleFormat::DateTime(time_t(draft.saved), LocaleFormat::DateStyle::kMinutes);
  // The appending works on the temporary title, which is copied into the result before it goes.
  return DraftTitle(draft) << "  (" << when.c_str() << ")";
}

// Why the People editor did not start, in words; `status` is what the
// roster's launch returned.
BString LaunchFailureText(status_t status) {
  // The two failures a user can act on have their own sentence; every other status is shown in the
  // system's words.
  switch (status) {
    case B_ENTRY_NOT_FOUND:
      return BString(
          T("The People editor could not be started: no program for editing contacts was found on "
            "this computer."));
    case B_PERMISSION_DENIED:
      return BString(T("The People editor could not be started: its program may not be run."));
    default:
      return BString(
          Format(T("The People editor could not be started: %s."), strerror_status(status)).c_str());
  }
}

}  // namespace

VelmoWindow::VelmoWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                         uint32 workspace, const BMessage& configuration)
    : BWindow(frame, title, look, feel, flags, workspace), fComposeView(nullptr) {
  SetSizeLimits(220, 2000, 220, 2000);
  // The order matters: AddComposeView fills the Drafts submenu that AddMenuBar makes, and the
  // shortcut below takes fComposeView as its target, which is null until then.
  AddMenuBar();
  AddComposeView(configuration);
  // A key beside the button, which shows none.
  AddShortcut(B_RETURN, B_COMMAND_KEY, new BMessage(MSG_SEND), fComposeView);
}

VelmoWindow::~VelmoWindow() = default;

void VelmoWindow::AddMenuBar() {
  BRect barFrame = Bounds();
  barFrame.bottom = kMenuBarBottom;
  BMenuBar* bar = new BMenuBar(barFrame, "M_velmo", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
  bar->SetAccessibleName(T("Menu"));

  BMenu* file = new BMenu(T("File"), B_ITEMS_IN_COLUMN);
  file->AddItem(Item(T("About"), B_ABOUT_REQUESTED));
  // Added empty; RebuildDraftsMenu fills it once the compose view is in place, and again whenever
  // the drafts may have changed.
  fDraftsMenu = new BMenu(T("Drafts"), B_ITEMS_IN_COLUMN);
  file->AddItem(fDraftsMenu);
  file->AddItem(
      new BMenuItem(T("Attach file…"), new BMessage(MSG_CHOOSE_FILES), 'A', B_COMMAND_KEY | B_SHIFT_KEY));
  file->AddItem(
      new BMenuItem(T("Send later"), new BMessage(MSG_SEND_LATER), B_RETURN, B_COMMAND_KEY | B_SHIFT_KEY));
  file->AddItem(Item(T("Outbox"), MSG_OPEN_OUTBOX));
  // Ctrl+Q, shown beside the item.
  file->AddItem(new BMenuItem(T("Quit"), new BMessage(B_QUIT_REQUESTED), 'Q', B_COMMAND_KEY));
  bar->AddItem(file);

  BMenu* view = new BMenu(T("View"), B_ITEMS_IN_COLUMN);
  view->AddItem(
      new BMenuItem(T("Cc and Bcc"), new BMessage(MSG_TOGGLE_COPY_LINES), 'C', B_COMMAND_KEY | B_SHIFT_KEY));
  bar->AddItem(view);

  BMenu* preferences = new BMenu(T("Preferences"), B_ITEMS_IN_COLUMN);
  preferences->AddItem(Item(T("Configuration"), MSG_OPEN_CONFIG));
  preferences->AddItem(Item(T("Add new contact"), MSG_ADD_CONTACT));
  bar->AddItem(preferences);

  AddChild(bar);
}

void VelmoWindow::AddComposeView(const BMessage& configuration) {
  BRect viewFrame = Bounds();
  viewFrame.top = kMenuBarBottom;
  fComposeView = new VelmoView(viewFrame, "MainView", configuration);
  fComposeView->SetViewColor(rgb_color{230, 230, 230, 0});
  AddChild(fComposeView);
  RebuildDraftsMenu();
}

void VelmoWindow::RebuildDraftsMenu() {
  // Left alone when nothing it shows has changed, so that a pick on the
  // open menu is never lost to a refill.
  std::vector<std::pair<BString, BString>> shown;
  for (const Draft& draft : DraftStore().Newest(kDraftsShown))
    shown.emplace_back(draft.id, DraftLabel(draft));
  // The count tells a menu never filled from one without drafts: at the first call both lists may
  // be empty and so equal, yet the separator and "Delete draft" are still to be added. Labels are
  // compared too, so a new title or save time under the same id causes a refill.
  if (fDraftsMenu->CountItems() > 0 && shown == fDraftsShown) return;
  fDraftsShown = shown;
  // Index 0 is removed each time because the rest move up. A removed item belongs to the caller,
  // hence the delete, and the cast selects the overload that takes an index, as a bare 0 could
  // also be a null pointer.
  for (int32 n = fDraftsMenu->CountItems(); n > 0; n--) delete fDraftsMenu->RemoveItem(int32(0));
  for (const auto& [id, label] : shown) {
    BMessage* open = new BMessage(MSG_OPEN_DRAFT);
    // The id travels with the item because two drafts may have the same label.
    open->AddString("id", id);
    BMenuItem* item = new BMenuItem(label.String(), open, 0, 0);
    item->SetTarget(this);
    fDraftsMenu->AddItem(item);
  }
  fDraftsMenu->AddSeparatorItem();
  BMenuItem* remove = Item(T("Delete draft"), MSG_DELETE_DRAFT);
  remove->SetTarget(this);
  fDraftsMenu->AddItem(remove);
}

void VelmoWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case MSG_ARGUMENT: {
      // Only another program can send a message without a proper link;
      // it changes nothing.
      const char* link = nullptr;
      // The length is read only after the string was found; until then link is null.
      if (message->FindString("Argument", &link) == B_OK && strlen(link) >= 7) FieldsUpdate(link);
      break;
    }
    case MSG_ADD_CONTACT:
      AddContact();
      break;
    case MSG_OPEN_CONFIG:
    case MSG_OPEN_OUTBOX:
      be_app->PostMessage(message);
      break;
    case B_ABOUT_REQUESTED:
    case MSG_SEND_LATER:
      // Called directly, so the view has dealt with the command when this returns.
      fComposeView->MessageReceived(message);
      break;
    case B_QUIT_REQUESTED:
      // The result is not needed here: QuitRequested itself asks the application to quit.
      QuitRequested();
      break;
    case MSG_OUTBOX_REPORT: {
      // Stays false when the message has no such field, and the report then shows in the success
      // colour.
      bool failed = false;
      message->FindBool("failed", &failed);
      fComposeView->ShowOutboxReport(message->GetString("text", ""), failed);
      RebuildDraftsMenu();  // a refused mail is a draft again
      be_app->PostMessage(MSG_OUTBOX_CHANGED);
      break;
    }
    case MSG_RESTORE_DRAFT:
      fComposeView->RestoreNewestDraft();
      RebuildDraftsMenu();
      break;
    case MSG_OPEN_DRAFT:
      // Opening a draft first keeps the present form, which may add a draft or change one, so the
      // menu is rebuilt even when the open fails.
      fComposeView->OpenDraft(message->GetString("id", ""));
      RebuildDraftsMenu();
      break;
    case MSG_DELETE_DRAFT:
      fComposeView->DeleteDraft();
      RebuildDraftsMenu();
      break;
    case MSG_DRAFTS_CHANGED:
      RebuildDraftsMenu();
      break;
    case MSG_CHOOSE_FILES:
      // Made at the first use and kept for the next. The chosen files go straight to the compose
      // view, not through this window.
      if (!fFilePanel)
        fFilePanel = std::make_unique<BFilePanel>(BMessenger(fComposeView), BMessage(MSG_ATTACH_FILES));
      fFilePanel->Show(T("Attach files"));
      break;
    case MSG_TOGGLE_COPY_LINES:
      fComposeView->ToggleCopyLines();
      break;
    // A drop that reaches the window ends here and is not passed to the base class.
    case B_SIMPLE_DATA:
      break;
    default:
      BWindow::MessageReceived(message);
  }
}

void VelmoWindow::AddContact() {
  const status_t status = be_roster->Launch("application/x-person");
  if (status == B_OK) return;
  BAlert* alert = new BAlert(T("Add new contact"), LaunchFailureText(status).String(), T("OK"), nullptr,
                             nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
  alert->Go();
}

bool VelmoWindow::QuitRequested() {
  // Returns once the draft is on disk, so the application hears of the quit only after the form
  // has been kept.
  fComposeView->KeepDraftNow();
  be_app->PostMessage(B_QUIT_REQUESTED);
  return true;
}

// An application object made without running (tests) may go while its
// window still takes a move: then there is nobody to tell.
void VelmoWindow::FrameMoved(BPoint) { be_app_messenger.SendMessage(MSG_FRAME_CHANGED); }

void VelmoWindow::FrameResized(float, float) {
  // The text wraps to its text rectangle, which has to follow the view's new size and is given in
  // the view's own coordinates.
  fComposeView->fMsgView->SetTextRect(fComposeView->fMsgView->Bounds());
  be_app_messenger.SendMessage(MSG_FRAME_CHANGED);
}

void VelmoWindow::FieldsUpdate(const char* link) {
  const MailLink parts = MailLink::Parse(link);
  // Must come before Fill: it keeps the old form under its own id and takes a fresh one. The other
  // way round, the link's text would be saved over the draft the user was writing.
  fComposeView->StartNewDraft();
  fComposeView->Fill(parts.to, parts.subject, fComposeView->NewFormText(parts.body), parts.cc, parts.bcc);
  fComposeView->ShowIdleStatus();
  // The user followed a link: the window that shows it comes forward,
  // also from the task bar.
  Activate();
}
