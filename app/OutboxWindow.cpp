// SPDX-License-Identifier: MIT
#include "app/OutboxWindow.h"

#include <sys/stat.h>

#include <ctime>

#include "common/CommandCodes.h"
#include "delivery/Outbox.h"
#include "platform/app/BApplication.h"
#include "platform/app/NodeMonitor.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BScrollView.h"
#include "platform/interface/BStringItem.h"
#include "platform/interface/BStringView.h"
#include "platform/support/LocaleFormat.h"
#include "platform/support/Translation.h"

namespace {

// Shows the waiting mails as rows of fixed-width text and acts on the one selected. The
// constructor builds the controls, starts the two folder monitors and fills the list; from then on
// messages drive the window, with changes leading to Refresh and the buttons to SendNow and
// DeleteSelected. Refresh keeps fNames in the order of the rows, which is how a selected row is
// turned back into a mail's file name. Sending is left to the looper behind fSender, while a
// deletion happens here, on the window's own thread.
constexpr BRect kWindowFrame(120, 120, 940, 400);
constexpr uint32 kFollowLeftTop = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kFollowLeftBottom = B_FOLLOW_LEFT | B_FOLLOW_BOTTOM;
// The widths of the columns but the last, in characters of the
// fixed-width font, and the blanks between two.
constexpr size_t kToWidth = 26;
constexpr size_t kSubjectWidth = 26;
constexpr size_t kQueuedWidth = 19;
constexpr char kGap[] = "  ";

// These stay untranslated here; each use passes them through T, so the lookup happens when the
// text is shown.
constexpr char kSendingNow[] = N_("Trying every mail of the outbox now.");
constexpr char kSelectFirst[] = N_("Select the mail to delete first.");
constexpr char kBusy[] = N_("This mail is being sent right now and cannot be deleted.");
constexpr char kGone[] = N_("This mail has already left the outbox.");
constexpr char kDeleted[] = N_("The mail was deleted.");

// `text` (UTF-8) cut or padded with blanks to `width` characters.
std::string Column(const std::string& text, size_t width) {
  std::string column;
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); at++) {
    // A UTF-8 continuation byte has 10 as its top bits, so only the other bytes count as a new
    // character. With width 2, "aéb" keeps a and both bytes of é, then stops at b; no character is
    // cut in half.
    const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    if (starts && characters++ == width) break;
    column += text[at];
  }
  // After a cut the count stands at width + 1, so nothing is padded and the unsigned subtraction
  // cannot wrap.
  if (characters < width) column.append(width - characters, ' ');
  return column;
}

// When the mail was queued, in the locale's short date and time.
std::string QueuedText(int64 queued) {
  return LocaleFormat::DateTime(time_t(queued), LocaleFormat::DateStyle::kSeconds);
}

// The failure comes last and uncut, since no column after it needs aligning. Refresh compares
// these texts to find out whether a row has changed.
std::string RowText(const QueuedMail& mail) {
  return Column(mail.to, kToWidth) + kGap + Column(mail.subject, kSubjectWidth) + kGap +
         Column(QueuedText(mail.queued), kQueuedWidth) + kGap + mail.failure;
}

// Uses the widths and gaps of RowText; a change to one must be made in the other, or the titles no
// longer stand over their columns.
std::string TitlesText() {
  // TRANSLATORS: the Outbox window's column titles, over columns 26, 26
  // and 19 characters wide.
  return Column(T("To"), kToWidth) + kGap + Column(T("Subject"), kSubjectWidth) + kGap +
         Column(T("Queued"), kQueuedWidth) + kGap + T("Last failure");
}

// The highest folder missing on the way to `folder` (an absolute path),
// or `folder` itself when none is.
std::string FirstMissing(const std::string& folder) {
  std::string missing = folder;
  struct stat status;
  // Climbs one folder at a time and stops below the root. If only /a exists of /a/b/c, the first
  // step finds /a/b missing, the next finds /a, and the result is /a/b. Searching from slash - 1
  // keeps the loop from finding the same slash again.
  for (size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0;
       slash = folder.rfind('/', slash - 1)) {
    const std::string above = folder.substr(0, slash);
    if (stat(above.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) break;
    missing = above;
  }
  return missing;
}

BButton* Button(BRect frame, const char* name, const char* label, uint32 command) {
  return new BButton(frame, name, label, new BMessage(command), kFollowLeftBottom, B_WILL_DRAW | B_NAVIGABLE);
}

}  // namespace

OutboxWindow::OutboxWindow(BMessenger sender)
    : BWindow(kWindowFrame, T("Outbox"), B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE),
      fSender(sender) {
  SetSizeLimits(300, 4000, 160, 4000);
  fMainView = new BView(Bounds(), "MainOutboxView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  fMainView->SetViewColor(220, 220, 220);
  AddChild(fMainView);
  AddColumnTitles();
  AddList();
  AddButtonsAndStatus();
  // Watching starts before the first read, so that a mail which arrives between the two is still
  // reported and read.
  WatchFolders();
  Refresh();
  // Escape closes the window as its close box does.
  AddShortcut(B_ESCAPE, 0, new BMessage(B_QUIT_REQUESTED));
}

// The application opens no other Outbox window until this message clears its fOutboxOpen.
OutboxWindow::~OutboxWindow() { be_app->PostMessage(MSG_OUTBOX_CLOSED); }

void OutboxWindow::AddColumnTitles() {
  const BRect bounds = Bounds();
  auto* titles = new BStringView(BRect(10, 6, bounds.right - 10, 22), "OutboxColumns", TitlesText().c_str(),
                                 B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
  titles->SetFont(be_fixed_font);
  fMainView->AddChild(titles);
}

void OutboxWindow::AddList() {
  const BRect bounds = Bounds();
  // In the initial height of 280 the list ends at 214 and the buttons start at 228, which leaves
  // 14 for the horizontal scroll bar.
  fList =
      new BListView(BRect(8, 26, bounds.right - 24, bounds.bottom - 66), "OutboxList",
                    B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
  fList->SetFont(be_fixed_font, B_FONT_ALL);
  fList->SetAccessibleName(T("Queued mails"));
  fMainView->AddChild(new BScrollView("SV_OutboxList", fList, B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS, true, true,
                                      B_FANCY_BORDER));
}

void OutboxWindow::AddButtonsAndStatus() {
  const BRect bounds = Bounds();
  fMainView->AddChild(Button(BRect(10, bounds.bottom - 52, 100, bounds.bottom - 30), "OutboxSendNow",
                             T("Send now"), MSG_OUTBOX_SEND_NOW));
  fMainView->AddChild(Button(BRect(110, bounds.bottom - 52, 200, bounds.bottom - 30), "OutboxDelete",
                             T("Delete"), MSG_OUTBOX_DELETE));
  fStatus = new BStringView(BRect(10, bounds.bottom - 24, bounds.right - 10, bounds.bottom - 6),
                            "OutboxStatus", "", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
  fMainView->AddChild(fStatus);
}

void OutboxWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case MSG_OUTBOX_CHANGED:
      Refresh();
      break;
    case MSG_OUTBOX_FOLDER_CHANGED:
      // The folders may have come or gone, so the monitors are renewed first; the read after it
      // picks up mails that were already in a new folder.
      WatchFolders();
      Refresh();
      break;
    case MSG_OUTBOX_SEND_NOW:
      SendNow();
      break;
    case MSG_OUTBOX_DELETE:
      DeleteSelected();
      break;
    default:
      BWindow::MessageReceived(message);
  }
}

void OutboxWindow::WatchFolders() {
  const std::string folder = Outbox().Folder();
  // The assignment destroys the old monitor only after the new one has been made.
  fFoldersMonitor = std::make_unique<NodeMonitor>(FirstMissing(folder).c_str(), BMessenger(this),
                                                  MSG_OUTBOX_FOLDER_CHANGED);
  fMailsMonitor =
      std::make_unique<NodeMonitor>((folder + "/new").c_str(), BMessenger(this), MSG_OUTBOX_CHANGED);
}

void OutboxWindow::Refresh() {
  // Names are compared as well as texts: a mail replaced by another with the same text would
  // otherwise leave Delete with the old file's name.
  std::vector<std::string> names, rows;
  for (const QueuedMail& mail : fListing.Read()) {
    names.push_back(mail.name);
    rows.push_back(RowText(mail));
  }
  // Left alone while nothing shown has changed, so the selection stays.
  if (names == fNames && rows == fRows) return;
  // Going from the end keeps the remaining indexes valid. A removed item belongs to the caller,
  // hence the delete.
  for (int32 n = fList->CountItems(); n > 0; n--) delete fList->RemoveItem(n - 1);
  for (const std::string& row : rows) fList->AddItem(new BStringItem(row.c_str()));
  fNames = std::move(names);
  fRows = std::move(rows);
}

void OutboxWindow::SendNow() {
  fSender.SendMessage(MSG_OUTBOX_SEND_NOW);
  // Said without waiting for the pass; its results reach the list later, as changes of the outbox.
  Say(T(kSendingNow));
}

void OutboxWindow::DeleteSelected() {
  const int32 row = fList->CurrentSelection();
  // The selection is negative when no row is selected.
  if (row < 0 || size_t(row) >= fNames.size()) return Say(T(kSelectFirst));
  const Outbox outbox;
  Outbox::Held held;
  OutboxMail mail;
  // Taking the mail first makes sure that nobody is sending it while it is removed. If that fails,
  // the status skips the removal and chooses the words below.
  status_t status = outbox.Take(fNames[size_t(row)], &held, &mail);
  if (status == B_OK) status = outbox.Remove(&held);
  switch (status) {
    case B_OK:
      Say(T(kDeleted));
      break;
    case B_WOULD_BLOCK:
      Say(T(kBusy));
      break;
    case B_ENTRY_NOT_FOUND:
      Say(T(kGone));
      break;
    default:
      Say(Format(T("The mail could not be deleted: %s."), strerror_status(status)));
  }
  // Done after a failure too, so that the row of a mail already gone disappears at once.
  Refresh();
}

void OutboxWindow::Say(const std::string& text) { fStatus->SetText(text.c_str()); }
