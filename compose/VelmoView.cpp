// SPDX-License-Identifier: MIT
#include "compose/VelmoView.h"

#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "common/SpellingLanguage.h"
#include "compose/AttachmentList.h"
#include "compose/DraftKeeper.h"
#include "compose/DroppedAddresses.h"
#include "compose/PasswordWindow.h"
#include "compose/PeopleFolder.h"
#include "compose/PeopleReader.h"
#include "compose/RecipientMenu.h"
#include "compose/ServerRun.h"
#include "delivery/DeliveryJob.h"
#include "delivery/Encodings.h"
#include "delivery/MessageStamp.h"
#include "delivery/OutgoingMail.h"
#include "delivery/SecureSession.h"
#include "delivery/SentFolder.h"
#include "packaging/velmo_version.h"
#include "platform/app/BApplication.h"
#include "platform/app/NodeMonitor.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BDragger.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BScrollView.h"
#include "platform/interface/BSeparatorItem.h"
#include "platform/interface/BStatusBar.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BTextView.h"
#include "platform/launch/SingleLaunch.h"
#include "platform/mail/Keyring.h"
#include "platform/mail/MailSettings.h"
#include "platform/mail/MsmtpConfig.h"
#include "platform/mail/MsmtpPassword.h"
#include "platform/mail/OAuth2Provider.h"
#include "platform/mail/OAuth2SignIn.h"
#include "platform/storage/BFile.h"
#include "platform/support/LocaleFormat.h"
#include "platform/support/Translation.h"

namespace {

// Shelves that load Velmo's image find the class by its name.
const BArchivableRegistration kRegistration("VelmoView", VelmoView::Instantiate);

constexpr uint32 kFieldFlags = B_WILL_DRAW | B_NAVIGABLE | B_FULL_UPDATE_ON_RESIZE;
constexpr float kFontSize = 12;

constexpr rgb_color kWorkingColor = {50, 255, 150, 0};
constexpr rgb_color kSuccessColor = {50, 150, 255, 0};
constexpr rgb_color kFailureColor = {255, 100, 100, 0};
constexpr float kStep = 12.5;

constexpr char kIdleLabel[] = N_("Sending indicator");
constexpr char kQueuedLabel[] = N_("Queued");
constexpr char kQueuedToRetryLabel[] = N_("Queued, will retry");
constexpr char kMessageTooLong[] = N_("Too long: the message text holds at most 4 MiB");
constexpr char kWordTooLong[] = N_("Not pasted: a word is longer than 1000 characters");
static_assert(B_MAX_UNBROKEN_RUN == 1000, "the words above say the bound");
// How long the form stays unchanged before its draft is written.
constexpr std::chrono::seconds kDraftQuiet{1};
// The system's SMTP port as text: its default account's, else "25".
BString DefaultPort() {
  uint16 port = 25;
  get_smtp_port(&port);
  BString text;
  text << int32(port);
  return text;
}

// "Velmo V0.9.0": the name with the version the build compiled in.
BString AboutTitle() { return BString("Velmo V") << kVelmoVersion; }

BString AboutText() {
  return AboutTitle() << T(
             "\nA very simple mail sender.\n\n"
             "Free software: you may copy, change and share it.\n"
             "Made with care by the Velmo developers.");
}

// The question asked when the chosen set cannot write the whole mail.
BString UnconvertibleText(int32 count, int32 encoding) {
  return Format(TN("%d character of this mail cannot be written in %s.\n\n"
                   "Send the mail as UTF-8, which can write every character?",
                   "%d characters of this mail cannot be written in %s.\n\n"
                   "Send the mail as UTF-8, which can write every character?",
                   count),
                int(count), EncodingLabelWithName(encoding).String())
      .c_str();
}

// What the status bar says when the People folder holds more than its
// bound lets into the menu.
BString LeftOutText(size_t leftOut) {
  return Format(TN("The People folder holds too many contacts: %zu is left out",
                   "The People folder holds too many contacts: %zu are left out", leftOut),
                leftOut)
      .c_str();
}

// Shows the steps in the status bar; the mail leaves the outbox (`stored`)
// the moment the server has it, so that a cut during QUIT does not send it
// once more at the next start. What waits for the disk after that (the
// removed file freed, and the folder's flush, which makes the removal
// last through a power cut) runs on a thread of its own beside QUIT and
// the outcome's display; the listener's end waits for it, and until then
// the thread alone touches `stored`.
class StatusBarListener : public DeliveryListener {
 public:
  StatusBarListener(BStatusBar* bar, Outbox::Held* stored) : fBar(bar), fStored(stored) {}
  ~StatusBarListener() override {
    if (fFlush.valid()) fFlush.wait();
  }

  void Progress(const DeliveryEvent& event) override {
    fBar->Update(event.kind == DeliveryEvent::kStep ? kStep : 0, event.text.c_str(), event.trailing.c_str());
  }
  void Accepted() override {
    Outbox().Drop(fStored);
    // Where no thread can be had, it runs at the listener's end instead.
    fFlush = std::async(std::launch::async | std::launch::deferred, [stored = fStored] {
      stored->LetGo();
      Outbox().Flush();
    });
  }

 private:
  BStatusBar* fBar;
  Outbox::Held* fStored;
  std::future<void> fFlush;
};

}  // namespace

// The inner rectangle of the view's bounds, from which every frame is made.
struct VelmoView::Layout {
  BRect b;
  float L, T, R, B, W, H;

  explicit Layout(BRect bounds)
      : b(bounds), L(b.left + 3), T(b.top + 3), R(b.right - 3), B(b.bottom - 3), W(R - L), H(B - T) {}
};

VelmoView::VelmoView(BRect frame, const char* name, const BMessage& configuration)
    : BView(frame, name, B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
      fConfig(new BMessage(configuration)),
      fRestored(false) {}

VelmoView::VelmoView(BMessage* archive) : BView(archive), fConfig(new BMessage), fRestored(true) {
  archive->FindMessage("confdata", fConfig);
  archive->FindString("from", &fSavedFrom);
  archive->FindString("to", &fSavedTo);
  archive->FindString("subject", &fSavedSubject);
  archive->FindString("server", &fSavedServer);
  archive->FindString("port", &fSavedPort);
  archive->FindString("msg", &fSavedMsg);
  archive->FindString("draft", &fDraftId);
  archive->FindString("cc", &fSavedCc);
  archive->FindString("bcc", &fSavedBcc);
  DraftStore::FindAttachments(*archive, &fSavedAttachments);
}

// The keeper goes first: it writes what is still queued.
VelmoView::~VelmoView() {
  fKeeper.reset();
  fPeopleMonitor.reset();
  fPeopleReader.reset();
  delete fConfig;
}

BArchivable* VelmoView::Instantiate(BMessage* archive) { return new VelmoView(archive); }

status_t VelmoView::Archive(BMessage* archive, bool deep) const {
  BView::Archive(archive, false);
  if (deep) {
    BMessage dragger;
    if (fDragger->Archive(&dragger, deep) == B_OK) archive->AddMessage("dragger", &dragger);
  }
  archive->AddString("class", "VelmoView");
  archive->AddString("add_on", kVelmoSignature);
  archive->AddMessage("confdata", fConfig);
  archive->AddString("from", fFromField->Text());
  archive->AddString("to", fToField->Text());
  archive->AddString("subject", fSubjectField->Text());
  archive->AddString("server", fServerField->Text());
  archive->AddString("port", fPortField->Text());
  archive->AddString("msg", fMsgView->Text());
  if (fCopyLinesShown) {
    archive->AddString("cc", fCcField->Text());
    archive->AddString("bcc", fBccField->Text());
  }
  DraftStore::AddAttachments(Attachments(), archive);
  // A form dragged out of the main window starts a draft of its own; a
  // replicant's archive keeps its draft for its next start.
  archive->AddString("draft", fRestored ? fDraftId : DraftStore::NewId());
  return B_OK;
}

BTextControl* VelmoView::AddField(BRect frame, const char* name, const char* label, int32 divider,
                                  uint32 resizingMode, BView* before) {
  BTextControl* field = new BTextControl(frame, name, label, "", nullptr, resizingMode, kFieldFlags);
  field->SetFontSize(kFontSize);
  field->SetDivider(float(divider));
  field->SetAlignment(B_ALIGN_RIGHT, B_ALIGN_LEFT);
  AddChild(field, before);
  return field;
}

void VelmoView::AttachedToWindow() {
  SetAccessibleName(T("Compose form"));
  const Layout l(Bounds());
  AddTextFields(l);
  AddRecipientMenu(l);
  AddServerMenu(l);
  AddMessageText(l);
  AddStatusBar(l);
  AddButtons(l);
  AddDragger();
  SetFirstTexts();
  if (!DraftStore::IsId(fDraftId.String())) fDraftId = DraftStore::NewId();
  if (fRestored) LoadArchivedDraft();
  fKept = FormDraft();
  fKeeper = std::make_unique<DraftKeeper>(BMessenger(this));
  SayWhyDraftsAreOff();
}

void VelmoView::SayWhyDraftsAreOff() {
  const BString off = DraftStore().OffText();
  if (off.IsEmpty()) return;
  StatusError(off.String());
  fDraftFailureShown = true;  // the one text about drafts
}

void VelmoView::AddTextFields(const Layout& l) {
  const uint32 stretch = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP;
  fFromField = AddField(BRect(l.L, l.T, l.R, l.T + 22), "T_from", T("From :"), 57, stretch);
  fToField = AddField(BRect(l.L + 57, l.T + 22, l.R, l.T + 44), "T_to", T("To :"), 0, stretch);
  fSubjectField = AddField(BRect(l.L, l.T + 44, l.R, l.T + 66), "T_subject", T("Subject :"), 57, stretch);
  fServerField = AddField(BRect(l.L + 57, l.T + 66, l.R - 80, l.T + 88), "T_server", "", 0, stretch);
  fServerField->SetAccessibleName(T("Server"));
  fPortField = AddField(BRect(l.R - 75, l.T + 66, l.R, l.T + 88), "T_port", T("Port :"), 37,
                        B_FOLLOW_RIGHT | B_FOLLOW_TOP);
}

void VelmoView::AddCopyLines() {
  const Layout l(Bounds());
  const uint32 stretch = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP;
  // Before Subject, so that Tab goes To, Cc, Bcc.
  fCcField = AddField(BRect(l.L, l.T + 44, l.R, l.T + 66), "T_cc", T("Cc :"), 57, stretch, fSubjectField);
  fBccField = AddField(BRect(l.L, l.T + 66, l.R, l.T + 88), "T_bcc", T("Bcc :"), 57, stretch, fSubjectField);
  if (!fAddresses) return;
  fCcField->SetCompletions(fAddresses);
  fBccField->SetCompletions(fAddresses);
}

void VelmoView::PlaceCopyLines(bool show) {
  if (show == fCopyLinesShown) return;
  const float dy = show ? kCopyLinesHeight : -kCopyLinesHeight;
  for (BView* below : {static_cast<BView*>(fSubjectField), static_cast<BView*>(fServerField),
                       static_cast<BView*>(fPortField), static_cast<BView*>(fServerMenuField)})
    below->MoveBy(0, dy);
  BView* message = fMsgView->Parent();
  message->MoveBy(0, dy);
  message->ResizeBy(0, -dy);
  fCopyLinesShown = show;
  RecordAddedHeight();
  if (!show) {
    fCcField->Hide();
    fBccField->Hide();
  } else if (!fCcField) {
    AddCopyLines();
  } else {
    fCcField->Show();
    fBccField->Show();
  }
}

// Grown before the lines are placed and shrunk after they went, so that
// the message text never has less than its height.
void VelmoView::ShowCopyLines(bool show) {
  if (show == fCopyLinesShown) return;
  const float dh = show ? kCopyLinesHeight : -kCopyLinesHeight;
  if (show) fRestored ? ResizeBy(0, dh) : Window()->ResizeBy(0, dh);
  PlaceCopyLines(show);
  if (!show) fRestored ? ResizeBy(0, dh) : Window()->ResizeBy(0, dh);
}

void VelmoView::RecordAddedHeight() {
  fAddedHeight->store((fCopyLinesShown ? kCopyLinesHeight : 0) +
                      (fAttachmentsShown ? AttachmentList::kHeight : 0));
}

void VelmoView::ShowAttachments(bool show) {
  if (show == fAttachmentsShown) return;
  const float dh = show ? AttachmentList::kHeight : -AttachmentList::kHeight;
  if (show) fRestored ? ResizeBy(0, dh) : Window()->ResizeBy(0, dh);
  PlaceAttachments(show);
  if (!show) fRestored ? ResizeBy(0, dh) : Window()->ResizeBy(0, dh);
}

// The list takes the lower part of the message text's place, so that
// the status bar and the buttons below keep theirs.
void VelmoView::PlaceAttachments(bool show) {
  if (show == fAttachmentsShown) return;
  BView* message = fMsgView->Parent();
  message->ResizeBy(0, show ? -AttachmentList::kHeight : AttachmentList::kHeight);
  fAttachmentsShown = show;
  RecordAddedHeight();
  if (!show) {
    fAttachments->Hide();
    return;
  }
  const Layout l(Bounds());
  const BRect below(l.L, message->Frame().bottom, l.R, message->Frame().bottom + AttachmentList::kHeight);
  if (!fAttachments) {
    fAttachments = new AttachmentList(below, this);
    AddChild(fAttachments, fStatusBar);
    return;
  }
  fAttachments->MoveTo(below.LeftTop());
  fAttachments->ResizeTo(below.Width(), below.Height());
  fAttachments->Show();
}

void VelmoView::Attach(const std::vector<std::string>& paths) {
  std::string problems;
  const std::vector<DraftAttachment> files = AttachmentList::LookAll(paths, &problems);
  if (!files.empty()) {
    ShowAttachments(true);
    for (const DraftAttachment& file : files) fAttachments->Add(file);
    NoteChange();
  }
  if (!problems.empty()) StatusError(Format(T("Not attached: %s"), problems.c_str()).c_str());
}

std::vector<DraftAttachment> VelmoView::Attachments() const {
  return fAttachments ? fAttachments->Files() : std::vector<DraftAttachment>();
}

void VelmoView::SetAttachments(const std::vector<DraftAttachment>& files) {
  if (fAttachments) fAttachments->RemoveAll();
  if (files.empty()) return ShowAttachments(false);
  ShowAttachments(true);
  for (const DraftAttachment& file : files) fAttachments->Add(file);
}

void VelmoView::RemoveAttachment(int32 index) {
  if (!fAttachments || !fAttachments->Remove(index)) return;
  if (fAttachments->Files().empty()) ShowAttachments(false);
  NoteChange();
}

void VelmoView::TakeDrop(const BMessage* drop) {
  if (const std::vector<std::string> files = AttachmentList::DroppedFiles(drop); !files.empty())
    return Attach(files);
  AddRecipients(DroppedAddresses::Read(drop));
}

void VelmoView::AddRecipients(const DroppedAddresses& dropped) {
  if (dropped.IsEmpty()) return;
  BTextControl* cardsLine = RecipientTarget();
  if (!dropped.cc.IsEmpty() || !dropped.bcc.IsEmpty()) ShowCopyLines(true);
  for (const auto& [line, addresses] :
       {std::pair(fToField, &dropped.to), std::pair(cardsLine, &dropped.cards),
        std::pair(fCcField, &dropped.cc), std::pair(fBccField, &dropped.bcc)}) {
    if (addresses->IsEmpty()) continue;
    BString text(line->Text());
    DroppedAddresses::Join(&text, *addresses);
    line->SetText(text.String());
  }
  fFilled.reset();
  NoteChange();
}

void VelmoView::ToggleCopyLines() {
  if (!fCopyLinesShown) ShowCopyLines(true);
  else if (CopyText(fCcField).IsEmpty() && CopyText(fBccField).IsEmpty()) ShowCopyLines(false);
}

// The menu field takes the focus when it is clicked: what counts is where
// the focus was before it.
BTextControl* VelmoView::RecipientTarget() const {
  BTextControl* last = fToField;
  uint64 lastFocus = fMsgView->FocusOrder();
  for (BTextControl* field :
       {fFromField, fToField, fSubjectField, fServerField, fPortField, fCcField, fBccField}) {
    const bool shown = field && !field->IsHidden();
    if (shown && field->FocusOrder() > lastFocus) {
      last = field;
      lastFocus = field->FocusOrder();
    }
  }
  return last == fCcField || last == fBccField ? last : fToField;
}

BString VelmoView::CopyText(const BTextControl* field) { return BString(field ? field->Text() : ""); }

// The People folder is read on a thread of its own (PeopleReader), so the
// window shows at once whatever its size; until the read ends the menu
// holds one disabled item that says so.
void VelmoView::AddRecipientMenu(const Layout& l) {
  BMenu* menu = new BMenu(T("Send To"), B_ITEMS_IN_COLUMN);
  BMenuItem* reading = new BMenuItem(T(RecipientMenu::kReadingLabel), nullptr, 0, 0);
  reading->SetEnabled(false);
  menu->AddItem(reading);
  fRecipientField = new BMenuField(BRect(l.L, l.T + 20, l.L + 65, l.T + 39), "M_To", "", menu,
                                   B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
  fRecipientField->SetDivider(0);
  AddChild(fRecipientField);
  // Watched before the first read, so that no change falls between them.
  fPeopleMonitor =
      std::make_unique<NodeMonitor>(PeopleFolder::kDefaultPath, BMessenger(this), MSG_PEOPLE_CHANGED);
  ReadPeople();
}

void VelmoView::ReadPeople() {
  if (fPeopleReader) {
    fPeopleChanged = true;
    return;
  }
  fPeopleChanged = false;
  fPeopleReader =
      std::make_unique<PeopleReader>(PeopleFolder::kDefaultPath, BMessenger(this), MSG_PEOPLE_READ);
}

void VelmoView::PeopleRead() {
  if (!fPeopleReader) return;
  size_t leftOut = 0;
  std::vector<Person> people = fPeopleReader->Take(&leftOut);
  fPeopleReader.reset();
  if (fPeopleChanged) ReadPeople();
  // In the text beside the label: a send's outcome or "Draft restored"
  // shown meanwhile stays, and the next send clears it.
  if (leftOut > 0) fStatusBar->SetText(LeftOutText(leftOut).String());
  auto addresses = std::make_shared<std::vector<std::string>>();
  addresses->reserve(people.size());
  for (const Person& person : people) addresses->push_back(person.email.String());
  fToField->SetCompletions(addresses);
  fAddresses = addresses;
  if (fCcField) {
    fCcField->SetCompletions(addresses);
    fBccField->SetCompletions(addresses);
  }
  if (!HasChild(fRecipientField)) return;
  std::vector<BMenuItem*> items = RecipientMenu::MakeItems(people, addresses, this);
  // The people go before the menu takes its copy for the screen: with a
  // hundred thousand, both at once would be a peak of several MiB.
  std::vector<Person>().swap(people);
  BMenu* menu = fRecipientField->Menu();
  menu->RemoveItems(0, menu->CountItems(), true);
  menu->AddItems(std::move(items));
}

bool VelmoView::HasChild(const BView* child) const {
  for (int32 i = 0; i < CountChildren(); i++)
    if (ChildAt(i) == child) return true;
  return false;
}

void VelmoView::AddServerMenu(const Layout& l) {
  BMenu* menu = new BMenu(T("Server"), B_ITEMS_IN_COLUMN);
  fServerMenuField = new BMenuField(BRect(l.L, l.T + 64, l.L + 58, l.T + 83), "M_To", "", menu, true,
                                    B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
  fServerMenuField->SetDivider(0);
  fServerMenuField->SetAccessibleName(T("Server menu"));
  AddChild(fServerMenuField);
  AddMenu(fServerMenuField);
}

void VelmoView::AddMessageText(const Layout& l) {
  fMsgView = new BTextView(BRect(l.L, l.T + 90, l.R - 16, l.B - 60), "T_msg",
                           BRect(0, 0, l.W - 16, l.H - 150), B_FOLLOW_ALL_SIDES, kFieldFlags);
  fMsgView->SetAccessibleName(T("Message"));
  fMsgView->SetMaxBytes(kMaxMessageBytes);
  UpdateSpelling();
  AddChild(new BScrollView("SV_Message", fMsgView, B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS, false, true,
                           B_FANCY_BORDER));
}

void VelmoView::AddStatusBar(const Layout& l) {
  fStatusBar = new BStatusBar(BRect(l.L, l.B - 57, l.R, l.B - 26), "SB_status_sent", T(kIdleLabel), nullptr);
  fStatusBar->SetAccessibleName(T("Send progress"));
  fStatusBar->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
  fStatusBar->SetFlags(fStatusBar->Flags() | B_FULL_UPDATE_ON_RESIZE);
  AddChild(fStatusBar);
}

void VelmoView::AddButtons(const Layout& l) {
  BRect sendFrame(l.L, l.B - 23, l.R, l.B);
  if (!fRestored) {
    BButton* sendAndQuit =
        new BButton(BRect(l.R - 120, l.B - 23, l.R, l.B), "B_send_quit", T("S E N D  &  Q U I T"),
                    new BMessage(MSG_SEND_AND_QUIT), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, kFieldFlags);
    sendAndQuit->SetAccessibleName(T("Send and quit"));
    sendAndQuit->SetFontSize(kFontSize);
    sendAndQuit->SetTarget(this);
    AddChild(sendAndQuit);
    sendFrame.right = l.R - 125;
  }
  BButton* send = new BButton(sendFrame, "B_send", T("S E N D"), new BMessage(MSG_SEND),
                              B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM, kFieldFlags);
  send->SetAccessibleName(T("Send"));
  send->SetFontSize(kFontSize);
  send->SetTarget(this);
  AddChild(send);
}

void VelmoView::AddDragger() {
  const BRect b = Bounds();
  fDragger = new BDragger(BRect(b.left, b.top, b.left + 7, b.top + 7), this, B_FOLLOW_NONE, B_WILL_DRAW);
  AddChild(fDragger);
}

void VelmoView::SetFirstTexts() {
  if (fRestored) {
    fFromField->SetText(fSavedFrom.String());
    fToField->SetText(fSavedTo.String());
    fSubjectField->SetText(fSavedSubject.String());
    fServerField->SetText(fSavedServer.String());
    fPortField->SetText(fSavedPort.String());
    fMsgView->SetText(fSavedMsg.String(), nullptr);
    // The archive's frame already holds the lines and the list it was
    // made with.
    if (!fSavedAttachments.empty()) {
      PlaceAttachments(true);
      for (const DraftAttachment& file : fSavedAttachments) fAttachments->Add(file);
    }
    if (fSavedCc.IsEmpty() && fSavedBcc.IsEmpty()) return;
    PlaceCopyLines(true);
    fCcField->SetText(fSavedCc.String());
    fBccField->SetText(fSavedBcc.String());
    return;
  }
  mail_pop_account account;
  if (get_pop_account(&account, 0) == B_OK) fFromField->SetText(account.reply_to);
  char host[B_MAIL_TEXT_LENGTH];
  if (get_smtp_host(host) == B_OK) fServerField->SetText(host);
  fPortField->SetText(DefaultPort().String());
  if (const BString signature = NewFormText(BString()); !signature.IsEmpty())
    fMsgView->SetText(signature.String(), nullptr);
}

BString VelmoView::NewFormText(const BString& body) const {
  const BString signature(fConfig->GetString(kSignatureKey.name, ""));
  if (signature.IsEmpty()) return body;
  BString text(body);
  if (!body.IsEmpty()) text << "\n";
  return text << "\n-- \n" << signature;
}

void VelmoView::AddMenu(BMenuField* field) {
  BMenu* menu = field->Menu();
  BMessage choice(MSG_SERVER_SELECTED);
  choice.AddString("server", " ");
  choice.AddString("port", "25");

  char host[B_MAIL_TEXT_LENGTH];
  get_smtp_host(host);  // "" when the system has no SMTP host
  choice.ReplaceString("server", host);
  choice.ReplaceString("port", DefaultPort().String());
  // Built whole and added in one change: a menu shown on the screen is
  // sent to the display at each change, so one add per item would cost
  // time that grows with the square of the number of servers.
  std::vector<BMenuItem*> items;
  BMenuItem* item = new BMenuItem(T("Default"), new BMessage(choice), 0, 0);
  item->SetTarget(this);
  items.push_back(item);
  AddAccountItems(&items);
  items.push_back(new BSeparatorItem);

  menu->AddItems(std::move(items));
  // A server without all three values (a file written elsewhere) is left
  // out rather than shown with another's data. The menu keeps their
  // nicknames; an item is made only when it is picked.
  menu->AddItems(std::make_unique<ServerRun>(fConfig, this));
}

// The user's other msmtp accounts, by name: each fills the From field as
// well, since its server takes mail from its own address.
void VelmoView::AddAccountItems(std::vector<BMenuItem*>* items) {
  const MsmtpConfig config;
  for (const MsmtpAccount& account : config.Accounts()) {
    if (&account == config.DefaultAccount()) continue;
    BMessage* choice = new BMessage(MSG_SERVER_SELECTED);
    choice->AddString("server", account.host.c_str());
    choice->AddString("port", (BString() << int32(account.EffectivePort())).String());
    choice->AddString("from", account.from.c_str());
    BMenuItem* item = new BMenuItem(account.name.c_str(), choice, 0, 0);
    item->SetTarget(this);
    items->push_back(item);
  }
}

void VelmoView::RebuildServerMenu() {
  BMenu* menu = fServerMenuField->Menu();
  menu->RemoveItems(0, menu->CountItems(), true);
  AddMenu(fServerMenuField);
}

void VelmoView::UpdateSpelling() {
  bool check = kDefaultCheckSpelling;
  fConfig->FindBool(kCheckSpellingKey.name, &check);
  // Without the language's dictionary the views check nothing.
  const std::string language = check ? SpellingLanguage(*fConfig) : std::string();
  fMsgView->SetSpellChecking(language.c_str());
  fSubjectField->SetSpellChecking(language.c_str());
}

void VelmoView::MessageReceived(BMessage* message) {
  switch (message->what) {
    case MSG_SERVER_SELECTED:
      fServerField->SetText(message->GetString("server", ""));
      fPortField->SetText(message->GetString("port", ""));
      if (message->HasField("from")) fFromField->SetText(message->GetString("from", ""));
      break;
    case MSG_SEND:
      Send();
      break;
    case MSG_DRAFT_TICK:
      CheckDraft();
      fKeeper->TickTaken();
      break;
    case MSG_DRAFT_FAILED:
      if (!fDraftFailureShown) StatusError(T("Drafts cannot be saved"));
      fDraftFailureShown = true;
      break;
    case MSG_SEND_AND_QUIT:
      SendAndQuit();
      break;
    case MSG_SEND_LATER:
      SendLater();
      break;
    case MSG_RECIPIENT_SELECTED:
      RecipientTarget()->SetText(message->GetString("email", ""));
      fFilled.reset();
      NoteChange();
      break;
    case MSG_PEOPLE_READ:
      PeopleRead();
      break;
    case MSG_PEOPLE_CHANGED:
      ReadPeople();
      break;
    case B_TEXT_REFUSED:
      StatusError(T(message->HasField("unbroken") ? kWordTooLong : kMessageTooLong));
      break;
    case B_SIMPLE_DATA:
      TakeDrop(message);
      break;
    case MSG_ATTACH_FILES:
      Attach(AttachmentList::PathsOf(message));
      break;
    case MSG_REMOVE_ATTACHMENT:
      RemoveAttachment(message->FindInt32("index"));
      break;
    case B_ABOUT_REQUESTED:
      ShowAbout();
      break;
    default:
      BView::MessageReceived(message);
  }
}

void VelmoView::SendAndQuit() {
  if (!Send()) return;
  BMessage quit(B_QUIT_REQUESTED);
  BView::MessageReceived(&quit);
}

void VelmoView::ShowAbout() {
  BAlert* about = new BAlert(AboutTitle().String(), AboutText().String(), T("OK"), nullptr, nullptr,
                             B_WIDTH_AS_USUAL, B_INFO_ALERT);
  about->Go();
}

bool VelmoView::Send() {
  fShowsRestored = false;
  // Read before the send: what is typed while it runs was not sent.
  const Draft sentForm = FormDraft();
  const bool sent = SendRequested();
  if (sent) fKept = sentForm;
  else KeepDraftNow();
  return sent;
}

// Before the outcome shows (its alert may wait long): a mail not sent
// gives the form back as its draft before it leaves, so that neither is
// lost at any moment. A mail sent left when the server took it
// (StatusBarListener).
void VelmoView::LeaveOutbox(bool sent, Outbox::Held* stored) {
  if (sent) return;
  fKept = EmptyDraft();
  KeepDraftNow();
  Outbox().Remove(stored);
}

Draft VelmoView::EmptyDraft() const {
  Draft draft;
  draft.id = fDraftId;
  return draft;
}

// From here on the outbox holds the mail: a restart sends it and must not
// also offer its draft.
bool VelmoView::StoreInOutbox(const OutgoingMail& mail, uint16 port, OutboxMail* outgoing,
                              Outbox::Held* stored, BFile* body) {
  const OutboxMail envelope{
      fServerField->Text(), port, mail.Sender(), mail.Recipients(), DraftStore::Encode(FormDraft()), ""};
  const MessageStamp stamp = MessageStamp::Now();
  std::string failure;
  const Outbox outbox;
  status_t status = outbox.Put(
      envelope, [&](const Maildir::Sink& put) { return mail.Write(stamp, put, &failure); }, stored, outgoing);
  if (!failure.empty()) return StopBeforeSending(failure.c_str());
  if (status == B_OK && body) status = outgoing->OpenBody(body);
  if (status != B_OK) {
    outbox.Remove(stored);
    return SendFailure(Format(T("The mail could not be kept in the outbox: %s"), strerror_status(status)));
  }
  fKeeper->Discard(fDraftId);
  fKeeper->Flush();
  fKept = FormDraft();
  fUnkept = false;
  return true;
}

void VelmoView::Fill(const BString& to, const BString& subject, const BString& text, const BString& cc,
                     const BString& bcc) {
  fToField->SetText(to.String());
  fSubjectField->SetText(subject.String());
  fMsgView->SetText(text.String(), nullptr);
  if (!cc.IsEmpty() || !bcc.IsEmpty()) ShowCopyLines(true);
  if (fCcField) {
    fCcField->SetText(cc.String());
    fBccField->SetText(bcc.String());
  }
  fFilled.reset();
  // A text over the bound is cut by the view: then only the view knows it.
  if (text.Length() > fMsgView->MaxBytes()) return;
  fFilled.emplace();
  fFilled->to = to;
  fFilled->subject = subject;
  fFilled->text = text;
  fFilled->cc = cc;
  fFilled->bcc = bcc;
  fFilledEdits = FormEdits();
}

Draft VelmoView::FormDraft() const {
  Draft draft;
  if (fFilled && FormEdits() == fFilledEdits) {
    draft = *fFilled;
  } else {
    draft.to = fToField->Text();
    draft.subject = fSubjectField->Text();
    draft.text = fMsgView->Text();
    draft.cc = CopyText(fCcField);
    draft.bcc = CopyText(fBccField);
  }
  draft.attachments = Attachments();
  if (draft.to.IsEmpty() && draft.cc.IsEmpty() && draft.bcc.IsEmpty() && draft.subject.IsEmpty() &&
      draft.attachments.empty() && draft.text == NewFormText(BString()))
    draft.text = "";
  draft.id = fDraftId;
  draft.replicant = fRestored;
  return draft;
}

uint64 VelmoView::FormEdits() const {
  const uint64 copies = fCcField ? fCcField->UserEdits() + fBccField->UserEdits() : 0;
  return fToField->UserEdits() + fSubjectField->UserEdits() + fMsgView->UserEdits() + copies;
}

void VelmoView::NoteChange() {
  fChangedAt = std::chrono::steady_clock::now();
  fUnkept = true;
  if (fShowsRestored) ShowIdleStatus();
}

// The texts are read only once the form has been still for kDraftQuiet,
// so that the display's thread does no work for drafts while the user
// types.
void VelmoView::CheckDraft() {
  if (const uint64 edits = FormEdits(); edits != fSeenEdits) {
    fSeenEdits = edits;
    NoteChange();
    return;
  }
  if (!fUnkept || std::chrono::steady_clock::now() - fChangedAt < kDraftQuiet) return;
  fUnkept = false;
  const Draft now = FormDraft();
  if (now.SameForm(fKept)) return;
  fKeeper->Keep(now);
  fKept = now;
}

void VelmoView::KeepDraftNow() {
  fUnkept = false;
  const Draft now = FormDraft();
  if (now.SameForm(fKept)) return;
  fKeeper->Keep(now);
  fKeeper->Flush();
  fKept = now;
}

void VelmoView::StartNewDraft() {
  KeepDraftNow();
  SetAttachments({});
  fDraftId = DraftStore::NewId();
  fKept = Draft();
  fKept.id = fDraftId;
  // What fills the form next is kept a second later, as if typed.
  fChangedAt = std::chrono::steady_clock::now();
  fUnkept = true;
}

void VelmoView::FillFromDraft(const Draft& draft) {
  Fill(draft.to, draft.subject, draft.text, draft.cc, draft.bcc);
  SetAttachments(draft.attachments);
  fDraftId = draft.id;
  // The draft itself, not the fields read back: a key typed as soon as
  // they show must count as a change.
  fKept = draft;
  fUnkept = false;
}

bool VelmoView::OpenDraft(const char* id) {
  Draft draft;
  if (DraftStore().Load(id, &draft) != B_OK) return false;
  KeepDraftNow();
  FillFromDraft(draft);
  return true;
}

void VelmoView::RestoreNewestDraft() {
  // The window shows before the start asks for the draft: keys typed
  // meanwhile are kept, not replaced.
  if (!FormDraft().IsEmpty()) return;
  const std::vector<Draft> newest = DraftStore().Newest(1);
  if (newest.empty()) return;
  FillFromDraft(newest.front());
  fStatusBar->Reset(T("Draft restored"), "");
  fShowsRestored = true;
}

void VelmoView::DeleteDraft() {
  fKeeper->Discard(fDraftId);
  fKeeper->Flush();
  fDraftId = DraftStore::NewId();
  fKept = FormDraft();
}

// A replicant's draft is newer than the texts of its archive when the
// shelf ended without writing the archive again.
void VelmoView::LoadArchivedDraft() {
  Draft draft;
  if (DraftStore().Load(fDraftId.String(), &draft) == B_OK && draft.replicant) FillFromDraft(draft);
}

bool VelmoView::SendRequested() {
  OutgoingMail mail = FormMail();
  if (!ReadyToSend(mail)) return false;
  const uint16 port = FormPort();

  // A server with an account that asks for TLS or a login gets the
  // secured opening; any other gets the plain conversation.
  MsmtpConfig accounts(MsmtpConfig::Passwords::kRead);
  const MsmtpAccount* account = DeliveryJob::AccountFor(accounts, fServerField->Text(), port);

  fStatusBar->SetBarColor(kWorkingColor);
  fStatusBar->Reset(T("Sending message"), "");
  if (!accounts.Refusal().empty()) return SendFailure(accounts.Refusal());
  SecretText password;
  bool remember = false;
  if (account != nullptr && !FindPassword(*account, &password, &remember)) return false;

  OutboxMail outgoing;
  Outbox::Held stored;
  BFile body;
  if (!StoreInOutbox(mail, port, &outgoing, &stored, &body)) return false;
  StatusBarListener listener(fStatusBar, &stored);
  const DeliveryJob::Message message = outgoing.JobMessage(&body);
  DeliveryJob job(outgoing.host, port, message, account, account ? &password : nullptr);
  const DeliveryOutcome outcome = job.Run(listener);
  const bool queued = KeepsQueued(outcome);
  if (queued) StayQueued(outcome, &stored);
  else LeaveOutbox(outcome.Sent(), &stored);
  if (!ShowOutcome(outcome, queued)) return false;
  KeepSentCopy(outgoing, &body);
  if (remember) KeepPassword(*account, password);
  return true;
}

bool VelmoView::ShowOutcome(const DeliveryOutcome& outcome, bool queued) {
  if (outcome.Sent()) {
    fStatusBar->SetBarColor(kSuccessColor);
    fStatusBar->Update(kStep, "", T("Your Email has been sent"));
    return true;
  }
  StatusError(outcome.text.c_str());
  // The failure shows as ever; the label says that the mail waits.
  if (queued) fStatusBar->SetLabel(T(kQueuedToRetryLabel));
  if (outcome.alert == DeliveryOutcome::kFailureText) FailureAlert(outcome.text);
  if (outcome.alert == DeliveryOutcome::kFailureAndReply) FailureAlert(outcome.text, outcome.reply);
  if (outcome.alert == DeliveryOutcome::kServerReply) MsgErreur(outcome.reply.c_str());
  return false;
}

bool VelmoView::KeepsQueued(const DeliveryOutcome& outcome) const {
  bool queue = kDefaultQueueWhenUnreachable;
  fConfig->FindBool(kQueueWhenUnreachableKey.name, &queue);
  return queue && outcome.result == DeliveryOutcome::kFailedForNow;
}

// The mail stays for the outbox's sender to try again; the form keeps its
// texts and no draft (the outbox holds it), as after a send.
void VelmoView::StayQueued(const DeliveryOutcome& outcome, Outbox::Held* stored) {
  Outbox().NoteFailure(*stored, outcome.InWords());
  stored->LetGo();
  TellOutboxSender();
}

void VelmoView::TellOutboxSender() const {
  if (strcmp(be_app->Signature(), kVelmoSignature) == 0) {
    be_app->PostMessage(MSG_OUTBOX_QUEUED);
    return;
  }
  const std::string socket = SingleLaunch(kVelmoSignature).SocketPath();
  if (!socket.empty()) SingleLaunch::HandOver(socket, {"velmo", kOutboxQueuedArgument}, kHandOverWaitMs);
}

void VelmoView::SendLater() {
  fShowsRestored = false;
  OutgoingMail mail = FormMail();
  if (!ReadyToSend(mail)) return;
  OutboxMail outgoing;
  Outbox::Held stored;
  if (!StoreInOutbox(mail, FormPort(), &outgoing, &stored)) return;
  stored.LetGo();
  TellOutboxSender();
  fStatusBar->SetBarColor(kSuccessColor);
  fStatusBar->Reset(T(kQueuedLabel), "");
  ClearForm();
}

void VelmoView::ClearForm() {
  fDraftId = DraftStore::NewId();
  Fill("", "", "");
  SetAttachments({});
  fKept = FormDraft();
  fUnkept = false;
}

uint16 VelmoView::FormPort() const {
  // strtol's value reduced to its low 16 bits: "65561" is port 25.
  return uint16(strtol(fPortField->Text(), nullptr, 10));
}

// An index outside the tables (only a settings file written elsewhere can
// hold one) sends the texts as typed rather than reading past them.
OutgoingMail VelmoView::FormMail() const {
  OutgoingMail mail(fFromField->Text(), fToField->Text(), fSubjectField->Text(), fMsgView->Text(),
                    fConfig->FindInt32(kEncodingKey.name, 0), CopyText(fCcField).String(),
                    CopyText(fBccField).String());
  if (fAttachments) mail.Attach(fAttachments->Parts());
  return mail;
}

// After the send, so that no keyring prompt or wait holds up the server;
// a refusal leaves the bar saying the mail was sent.
void VelmoView::KeepPassword(const MsmtpAccount& account, const SecretText& password) {
  std::string failure;
  if (Keyring::Store(account.host, account.user, password, &failure) == B_OK) return;
  const std::string text =
      Format(T("The mail was sent, but the password could not be kept in the keyring: %s"), failure.c_str());
  BAlert* alert = new BAlert(T("Password not kept"), text.c_str(), T("OK"), nullptr, nullptr,
                             B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  alert->Go();
}

// One small file, written on the window's thread as the draft's removal
// is; a failure leaves the bar saying the mail was sent.
void VelmoView::KeepSentCopy(const OutboxMail& mail, BFile* body) {
  bool keep = kDefaultKeepSentCopy;
  fConfig->FindBool(kKeepSentCopyKey.name, &keep);
  if (!keep) return;
  std::string why;
  const off_t at = body->Seek(off_t(mail.bodyAt), SEEK_SET);
  if (at < 0) why = strerror_status(status_t(at));
  else if (SentFolder().Keep(mail.message, body, mail.sender, mail.recipients, &why) == B_OK) return;
  const std::string text = Format(T("The mail was sent, but no copy of it could be kept: %s."), why.c_str());
  BAlert* alert = new BAlert(T("Copy not kept"), text.c_str(), T("OK"), nullptr, nullptr, B_WIDTH_AS_USUAL,
                             B_WARNING_ALERT);
  alert->Go();
}

bool VelmoView::FindPassword(const MsmtpAccount& account, SecretText* password, bool* remember) {
  const std::string refusal = SecureSession::Refusal(account);
  if (!refusal.empty()) return SendFailure(refusal);
  if (account.auth == MsmtpAccount::Auth::kOff) return true;
  std::string failure;
  if (account.UsesToken()) return FindToken(account, password);
  const status_t found = MsmtpPassword::Find(account, password, &failure);
  if (found == B_OK) return true;
  if (found != B_NAME_NOT_FOUND) return SendFailure(failure);
  if (PasswordWindow::Ask(account.user, account.host, password, remember)) return true;
  StatusError(T("No password given"));
  return false;
}

bool VelmoView::SignIn(const MsmtpAccount& account, SecretText* token) {
  fStatusBar->SetText(Format(T("Sign in to %s in your browser"), account.host.c_str()).c_str());
  std::string failure;
  const status_t signedIn = OAuth2SignIn().AccessToken(account.host, account.user, token, &failure);
  if (signedIn == B_OK) return true;
  // Neither a token source nor a sign-in of Velmo's own: both ways out.
  if (signedIn == B_NAME_NOT_FOUND)
    failure =
        Format(T("Account %s logs in with %s and has no token: give a token command in passwordeval, or "
                 "set up Velmo's own sign-in for %s in %s (see \"Providers that want OAuth2\" in Velmo's "
                 "README)"),
               account.name.c_str(), account.authMethod.c_str(), account.host.c_str(),
               OAuth2Provider::FilePath().c_str());
  return SendFailure(failure);
}

// A token is never asked for in the password window: it comes from a
// token tool, the keyring or the file, else from Velmo's own sign-in.
bool VelmoView::FindToken(const MsmtpAccount& account, SecretText* token) {
  std::string failure;
  const status_t found = MsmtpPassword::FindToken(account, token, &failure);
  if (found == B_OK) return true;
  if (found != B_NAME_NOT_FOUND) return SendFailure(failure);
  return SignIn(account, token);
}

bool VelmoView::SendFailure(const std::string& text, const std::string& reply) {
  StatusError(text.c_str());
  FailureAlert(text, reply);
  return false;
}

void VelmoView::FailureAlert(const std::string& text, const std::string& reply) {
  BString shown(text.c_str());
  if (!reply.empty()) shown << "\n\n" << reply.c_str();
  shown.RemoveAll('\r');
  BAlert* alert = new BAlert(T("Sending failed"), shown.String(), T("OK"), nullptr, nullptr, B_WIDTH_AS_USUAL,
                             B_STOP_ALERT);
  alert->Go();
}

// Stops, before anything is resolved or sent, a mail that lacks a
// recipient or has a malformed address or an attachment that cannot be
// read, and, unless the user sends it anyway, one with attachments changed
// since or past the large total (AttachmentList::ConfirmSend) and one
// whose texts the chosen set cannot write unless the user sends it as
// UTF-8: nothing is changed behind the user's back.
bool VelmoView::ReadyToSend(OutgoingMail& mail) {
  switch (mail.EnvelopeProblem()) {
    case OutgoingMail::kNoRecipient:
      return StopBeforeSending(T("No recipient"));
    case OutgoingMail::kBadAddress:
      return StopBeforeSending(T("Invalid address"));
    case OutgoingMail::kNoProblem:
      break;
  }
  if (const std::string unreadable = mail.UnreadableAttachment(); !unreadable.empty())
    return StopBeforeSending(unreadable.c_str());
  // The whole mail is written into the outbox before it goes: it must
  // fit on the disk that holds it. The text counts thrice (quoted-printable
  // at worst) and once more in base64 for the draft beside it.
  if (const uint64 free = Outbox().FreeBytes(); mail.AttachedOctets() + mail.Body().size() * 5 > free)
    return StopBeforeSending(
        Format(T("The attachments are too large to send: the disk of the outbox has %s free"),
               LocaleFormat::SizeText(free).c_str())
            .c_str());
  if (fAttachments && !fAttachments->ConfirmSend()) return StopBeforeSending(T("Not sent"));
  if (mail.Unconvertible() == 0) return true;
  BAlert* alert =
      new BAlert(T("Characters missing"), UnconvertibleText(mail.Unconvertible(), mail.Encoding()).String(),
                 T("Cancel"), T("Send as UTF-8"), nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  if (alert->Go() != 1) return StopBeforeSending(T("Not sent"));
  mail.SendAsUtf8();
  return true;
}

bool VelmoView::StopBeforeSending(const char* text) {
  fStatusBar->Reset(T("Sending message"), "");
  StatusError(text);
  return false;
}

void VelmoView::ShowOutboxReport(const char* text, bool failed) {
  fStatusBar->Reset(T(kIdleLabel), "");
  if (failed) {
    StatusError(text);
    return;
  }
  fStatusBar->SetBarColor(kSuccessColor);
  fStatusBar->Update(0, "", text);
}

void VelmoView::ShowIdleStatus() {
  fStatusBar->Reset(T(kIdleLabel), "");
  fShowsRestored = false;
}

void VelmoView::StatusError(const char* text) {
  fStatusBar->SetBarColor(kFailureColor);
  fStatusBar->Update(0, "", text);
}

void VelmoView::MsgErreur(const char* reply) {
  BString text(Format(T("Server error !\n\n%s"), reply).c_str());
  text.RemoveAll('\r');
  BAlert* alert = new BAlert(T("Server error !"), text.String(), T("OK"), nullptr, nullptr, B_WIDTH_AS_USUAL,
                             B_STOP_ALERT);
  alert->Go();
}
