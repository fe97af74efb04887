// SPDX-License-Identifier: MIT
#include "config/ConfigWindow.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/CommandCodes.h"
#include "common/ServerList.h"
#include "common/SettingsKeys.h"
#include "common/SpellingLanguage.h"
#include "config/MakeListString.h"
#include "delivery/Encodings.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BBox.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BCheckBox.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BScrollView.h"
#include "platform/interface/BStringItem.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BTextView.h"
#include "platform/mime/BMimeType.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/support/Translation.h"

namespace {

// Taller than the form of old by the queue's check box, the signature,
// the spelling's row and the line about its dictionary.
constexpr BRect kWindowFrame(250, 100, 620, 442);
// The type of mail links whose preferred program the window sets.
constexpr char kEmailMimeType[] = "text/x-email";
// Save makes this the preferred program for mail links when the box is off, so clearing the box
// hands the links to another program instead of leaving Velmo in place.
constexpr char kSystemMailSignature[] = "application/x-vnd.Be-MAIL";
// The host of a server entered without one: this machine.
constexpr char kLoopbackHost[] = "localhost";
constexpr int32 kDefaultPort = 25;
constexpr uint32 kFollowLeftTop = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;

// The port of a text: 25 for no text at all, otherwise strtol's reading
// in base 10 (0 without leading digits), clamped to the int32 range.
int32 PortOf(const BString& text) {
  // strtol would read an empty text as 0, so the default has to be chosen before it is called. The
  // text "abc" does give 0, not 25.
  if (text.Length() == 0) return kDefaultPort;
  const long value = strtol(text.String(), nullptr, 10);
  // Where long has 64 bits, a bare cast would wrap: 4294967321 (2^32 + 25) would turn into port
  // 25. Clamped first, it becomes 2147483647.
  return int32(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// The entry that the three field texts give; false when there is no
// nickname (a nickname of blanks counts).
bool EntryOf(const BString& nick, const BString& host, const BString& port, ServerEntry* entry) {
  // The entry is filled in even when the result is false, so callers must test the result before
  // they use it. The nickname "home" with the other two fields empty gives home, localhost and 25.
  entry->port = PortOf(port);
  entry->host = host.Length() == 0 ? BString(kLoopbackHost) : host;
  entry->nick = nick;
  return nick.Length() > 0;
}

// Shows `text` in a warning alert and waits until it is closed.
void Warn(const char* title, const BString& text) {
  (new BAlert(title, text.String(), T("OK"), nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT))->Go();
}

// Filling the list, adding a row and changing one all go through here, so a row looks the same
// however it came about.
BString ServerLine(const ServerEntry& entry) { return MakeListString(&entry.nick, &entry.host, entry.port); }

BStringView* Caption(BRect frame, const char* name, const char* text) {
  return new BStringView(frame, name, text, kFollowLeftTop, B_WILL_DRAW);
}

// An input field without a label of its own; `spoken` is what a screen
// reader says for it, since its caption is a separate view.
BTextControl* InputField(BRect frame, const char* name, const char* spoken) {
  // The field has no message: typing reports nothing to the window, and the text is read when Add
  // or Modify is pressed. Without a label, a divider of 0 leaves the whole frame to the text.
  auto* field = new BTextControl(frame, name, "", "", nullptr, kFollowLeftTop, kControlFlags);
  field->SetDivider(0);
  field->SetAccessibleName(spoken);
  return field;
}

// The button carries its command as its message, and no target is set here, so the command arrives
// at the window the button is in, where MessageReceived sorts it out.
BButton* Button(BRect frame, const char* name, const char* label, uint32 command) {
  return new BButton(frame, name, label, new BMessage(command), kFollowLeftTop, kControlFlags);
}

// The line below the spelling's row: the dictionary of `language`, or how
// to install one.
BString DictionaryNote(const std::string& language) {
  return SpellChecker::DictionaryExists(language)
             ? BString(Format(T("Dictionary: %s"), language.c_str()).c_str())
             : BString(T("Install a dictionary for spell checking, such as hunspell-en-us"));
}

// True when Velmo is the preferred handler of mail links now.
bool VelmoHandlesMailLinks() {
  // The buffer has the length that GetPreferredApp requires. It is compared after B_OK alone,
  // since a failed call need not have written to it, and without regard to case, as MIME types are
  // case-insensitive.
  char signature[B_MIME_TYPE_LENGTH];
  return BMimeType(kEmailMimeType).GetPreferredApp(signature, B_OPEN) == B_OK &&
         strcasecmp(signature, kVelmoSignature) == 0;
}

}  // namespace

// The order of the steps matters. The server lists are evened out before AddListBox turns them
// into rows, fMainView exists before anything is added to it, and AddEncodingMenu comes before
// AddButtonsAndCheckBox, which moves the encoding field. The window cannot be resized, so the
// fixed frames of the controls hold for its whole life.
ConfigWindow::ConfigWindow(const char* title, const BMessage* configuration)
    : BWindow(kWindowFrame, title, B_FLOATING_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, B_NOT_RESIZABLE,
              B_CURRENT_WORKSPACE),
      fConfig(new BMessage(*configuration)) {
  // ServerList is a short-lived view of fConfig: what it changes is changed in the message itself,
  // and so the temporary object can go at once.
  ServerList(fConfig).KeepCompleteServers();
  fMainView = new BView(Bounds(), "MainConfView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  fMainView->SetViewColor(220, 220, 220);
  fMainView->SetAccessibleName(T("Configuration"));
  AddChild(fMainView);
  AddListBox();
  AddEncodingMenu();
  AddButtonsAndCheckBox();
  AddSignatureBox();
  AddSpellingCheckBox();
  // Escape closes the window as its Close button does.
  AddShortcut(B_ESCAPE, 0, new BMessage(B_QUIT_REQUESTED));
}

// Only the settings copy is deleted by hand. The controls belong to the window's view tree, which
// frees them.
ConfigWindow::~ConfigWindow() {
  be_app->PostMessage(MSG_CONFIG_CLOSED);
  delete fConfig;
}

// Frames in here count from the corner of the box, not of the window. Row i of the list stands for
// server i in fConfig, and the commands below rely on that, so the list must never be sorted or
// filtered on its own.
void ConfigWindow::AddListBox() {
  fListBox = new BBox(BRect(5, 5, 365, 124), "ListeBox", kFollowLeftTop, B_WILL_DRAW, B_FANCY_BORDER);
  fListBox->SetLabel(T("List of servers"));
  fMainView->AddChild(fListBox);
  fListBox->AddChild(Button(BRect(285, 18, 351, 38), "RemoveServer", T("Remove"), MSG_REMOVE_SERVER));
  fListBox->AddChild(Button(BRect(285, 52, 351, 72), "ModServer", T("Modify"), MSG_MODIFY_SERVER));
  fListBox->AddChild(Button(BRect(285, 87, 351, 107), "AddServer", T("Add"), MSG_ADD_SERVER));

  // The list ends at 265 and the buttons start at 285; the gap takes the vertical scroll bar that
  // the scroll view adds on the right.
  fServerList = new BListView(BRect(10, 20, 265, 76), "ServerList", B_SINGLE_SELECTION_LIST, kFollowLeftTop,
                              B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
  // Invoking a row, by a double click or Enter, leads to LoadServer, whereas merely selecting one
  // leaves the input fields as they are.
  fServerList->SetInvocationMessage(new BMessage(MSG_SERVER_LIST_INVOKED));
  // MakeListString lines up its columns by padding with spaces, which works only in a font whose
  // characters are all equally wide.
  fServerList->SetFont(be_fixed_font, B_FONT_ALL);
  fServerList->SetAccessibleName(T("Servers"));
  FillServerList();
  // The scroll view takes the list as its child, so the scroll view is what goes into the box; the
  // list must not be added a second time.
  BScrollView* scroller = new BScrollView("SV_ServerList", fServerList, B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS,
                                          false, true, B_FANCY_BORDER);
  scroller->SetAccessibleName(T("Server list"));
  fListBox->AddChild(scroller);
  AddServerFields();
}

void ConfigWindow::AddServerFields() {
  fListBox->AddChild(Caption(BRect(7, 79, 115, 92), "TitleNick", T("Nickname :")));
  fNickField = InputField(BRect(6, 92, 115, 107), "SNickName", T("Nickname"));
  fListBox->AddChild(fNickField);
  fListBox->AddChild(Caption(BRect(119, 79, 235, 92), "TitleHostname", T("Hostname :")));
  fHostField = InputField(BRect(118, 92, 235, 107), "SAddress", T("Host name"));
  fListBox->AddChild(fHostField);
  fListBox->AddChild(Caption(BRect(239, 79, 280, 92), "TitlePort", T("Port :")));
  fPortField = InputField(BRect(238, 92, 280, 107), "SPort", T("Port"));
  fListBox->AddChild(fPortField);
}

// Rows are added in the order of the entries, which ties a row's index to its server. The loop
// ends at the first index ServerAt refuses, so settings without servers give an empty list.
void ConfigWindow::FillServerList() {
  const ServerList servers(fConfig);
  ServerEntry entry;
  for (int32 i = 0; servers.ServerAt(i, &entry); i++)
    fServerList->AddItem(new BStringItem(ServerLine(entry).String(), 0, true));
}

void ConfigWindow::AddEncodingMenu() {
  fEncodingMenu = new BMenu(T("Text encoding"), B_ITEMS_IN_COLUMN);
  fEncodingField = new BMenuField(BRect(200, 132, 300, 152), "MF_Encoding", "", fEncodingMenu, true,
                                  kFollowLeftTop, kControlFlags);
  fEncodingField->SetDivider(0);
  fEncodingMenu->SetRadioMode(true);
  // A label's position in EncodingLabel is what the settings store. Reordering the table or
  // inserting a label in the middle would give saved settings another encoding; new labels belong
  // at the end.
  for (const char* label : EncodingLabel) {
    fEncodingMenu->AddItem(new BMenuItem(label, new BMessage(MSG_ENCODING_SELECTED), 0, 0));
  }
  fMainView->AddChild(fEncodingField);
  // An index from outside the table marks nothing.
  if (BMenuItem* stored = fEncodingMenu->ItemAt(fConfig->FindInt32(kEncodingKey.name)))
    stored->SetMarked(true);
}

void ConfigWindow::AddButtonsAndCheckBox() {
  BButton* save = Button(BRect(311, 132, 356, 152), "SaveConfig", T("Save"), MSG_SAVE_CONFIG);
  fMainView->AddChild(save);
  BButton* close = Button(BRect(311, 167, 356, 187), "CloseConfig", T("Close"), B_QUIT_REQUESTED);
  fMainView->AddChild(close);
  fMimeCheckBox = new BCheckBox(BRect(5, 132, 200, 152), "Mimecheckbox", T("Can be used with url links"),
                                new BMessage(MSG_MIME_TOGGLED), kFollowLeftTop, kControlFlags);
  // The box starts from what the system has registered, not from fConfig, and a click registers
  // nothing until Save.
  if (VelmoHandlesMailLinks()) fMimeCheckBox->SetValue(B_CONTROL_ON);
  fMainView->AddChild(fMimeCheckBox);
  // A translated label longer than its frame widens its button; the
  // encoding menu beside Save moves aside into the mail-link box's room.
  const float more = save->WidenToLabel();
  // If Save needs 30 more, the encoding field moves from 200 to 170 and the mail-link box, which
  // ended at 200, now ends at 170, so the three still do not overlap.
  fEncodingField->MoveBy(-more, 0);
  fMimeCheckBox->ResizeBy(-more, 0);
  close->WidenToLabel();
  // Beside Close, below the mail-link box: nothing else stands there.
  fKeepSentCheckBox = new BCheckBox(BRect(5, 167, 200, 187), "KeepSentCheckBox",
                                    T("Keep a copy of sent mail"), nullptr, kFollowLeftTop, kControlFlags);
  // The default stands when the settings lack the key, as the result of FindBool is not looked at.
  // The box has no message of its own; Save reads its value. The queue box below works the same
  // way.
  bool keep = kDefaultKeepSentCopy;
  fConfig->FindBool(kKeepSentCopyKey.name, &keep);
  fKeepSentCheckBox->SetValue(keep ? B_CONTROL_ON : B_CONTROL_OFF);
  fMainView->AddChild(fKeepSentCheckBox);
  // In the row below, the width of the window: its words are long.
  fQueueCheckBox = new BCheckBox(BRect(5, 195, 365, 215), "QueueCheckBox",
                                 T("Queue mail when the server cannot be reached"), nullptr, kFollowLeftTop,
                                 kControlFlags);
  bool queue = kDefaultQueueWhenUnreachable;
  fConfig->FindBool(kQueueWhenUnreachableKey.name, &queue);
  fQueueCheckBox->SetValue(queue ? B_CONTROL_ON : B_CONTROL_OFF);
  fMainView->AddChild(fQueueCheckBox);
}

// Below the check boxes, the width of the server box.
void ConfigWindow::AddSignatureBox() {
  fMainView->AddChild(Caption(BRect(7, 217, 200, 230), "TitleSignature", T("Signature :")));
  fSignatureView = new BTextView(BRect(7, 234, 347, 295), "SignatureText", BRect(0, 0, 340, 61),
                                 kFollowLeftTop, kControlFlags);
  fSignatureView->SetAccessibleName(T("Signature"));
  // The bound counts bytes, not characters: 16384 bytes hold 16384 ASCII letters but just 4096
  // characters of four bytes each.
  fSignatureView->SetMaxBytes(kMaxSignatureBytes);
  fSignatureView->SetText(fConfig->GetString(kSignatureKey.name, ""));
  fMainView->AddChild(
      new BScrollView("SV_Signature", fSignatureView, kFollowLeftTop, 0, false, true, B_FANCY_BORDER));
}

// Below the signature: the box, the menu of the installed dictionaries
// beside it, and a line that names the dictionary or says how to install
// one (without one the box turns nothing on, and shows off unless the
// settings turned it on).
void ConfigWindow::AddSpellingCheckBox() {
  fSpellingCheckBox = new BCheckBox(BRect(5, 303, 255, 323), "SpellingCheckBox",
                                    T("Check spelling while typing"), nullptr, kFollowLeftTop, kControlFlags);
  // The language is worked out once and shared by the box's default, the mark in the menu and the
  // note, so that the three agree when the window opens.
  const std::string language = SpellingLanguage(*fConfig);
  // The dictionary matters for the default alone: a stored value replaces it on the next line.
  // Save stores whatever the box shows, so after a save this default no longer applies.
  bool check = kDefaultCheckSpelling && SpellChecker::DictionaryExists(language);
  fConfig->FindBool(kCheckSpellingKey.name, &check);
  fSpellingCheckBox->SetValue(check ? B_CONTROL_ON : B_CONTROL_OFF);
  fMainView->AddChild(fSpellingCheckBox);
  AddLanguageMenu(language);
  // The note is kept in a member because LanguageSelected rewrites it. It ends at 338 in a window
  // 342 high (442 - 100), so another row below it needs a taller kWindowFrame.
  fSpellingNote = Caption(BRect(7, 325, 365, 338), "SpellingNote", DictionaryNote(language).String());
  fMainView->AddChild(fSpellingNote);
}

void ConfigWindow::AddLanguageMenu(const std::string& language) {
  fLanguageMenu = new BMenu(T("Language"), B_ITEMS_IN_COLUMN);
  fLanguageMenu->SetRadioMode(true);
  for (const std::string& tag : SpellChecker::Dictionaries()) {
    // Each item carries its own tag in its message, so LanguageSelected need not ask the menu
    // which item is marked.
    auto* picked = new BMessage(MSG_LANGUAGE_SELECTED);
    picked->AddString("language", tag.c_str());
    auto* item = new BMenuItem(tag.c_str(), picked, 0, 0);
    item->SetMarked(tag == language);
    fLanguageMenu->AddItem(item);
  }
  auto* field = new BMenuField(BRect(260, 303, 365, 323), "MF_SpellingLanguage", "", fLanguageMenu, true,
                               kFollowLeftTop, kControlFlags);
  field->SetDivider(0);
  field->SetAccessibleName(T("Dictionary language"));
  fMainView->AddChild(field);
}

void ConfigWindow::LanguageSelected(const BMessage* message) {
  const char* language = message->GetString("language", "");
  // AddString appends to a name instead of replacing its value. Without the removal the old
  // language would stay first and be the one found. Save does the same for each key it writes.
  fConfig->RemoveName(kSpellingLanguageKey.name);
  fConfig->AddString(kSpellingLanguageKey.name, language);
  fSpellingNote->SetText(DictionaryNote(language).String());
}

void ConfigWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case MSG_ADD_SERVER:
      AddServer();
      break;
    case MSG_MODIFY_SERVER:
      ModifyServer();
      break;
    case MSG_REMOVE_SERVER:
      RemoveServer();
      break;
    case MSG_SERVER_LIST_INVOKED:
      LoadServer();
      break;
    case MSG_ENCODING_SELECTED:
      EncodingSelected();
      break;
    case MSG_LANGUAGE_SELECTED:
      LanguageSelected(message);
      break;
    case MSG_SAVE_CONFIG:
      Save();
      break;
    // Data dragged onto the window ends here and is not passed on to BWindow.
    case B_SIMPLE_DATA:
      break;
    default:
      BWindow::MessageReceived(message);
  }
}

// LoadServer uses this to show an entry, Add and Modify to clear the fields after success. With
// the focus on the nickname the next server can be typed straight away.
void ConfigWindow::UpdateInputFields(const char* nick, const char* host, const char* port) {
  fNickField->SetText(nick);
  fHostField->SetText(host);
  fPortField->SetText(port);
  fNickField->MakeFocus(true);
}

bool ConfigWindow::NamesFit(const ServerEntry& entry) {
  // Both names are measured in characters, so 255 accented letters pass although they take more
  // bytes, and 256 plain ones do not. Callers run EntryOf first, so an empty host is already
  // "localhost" here.
  if (entry.nick.CountChars() <= kMaxNameChars && entry.host.CountChars() <= kMaxNameChars) return true;
  const BString text(Format(TN("A nickname or host name can have at most %d character.",
                               "A nickname or host name can have at most %d characters.", kMaxNameChars),
                            int(kMaxNameChars))
                         .c_str());
  Warn(T("Name too long"), text);
  return false;
}

void ConfigWindow::AddServer() {
  ServerEntry entry;
  // Without a nickname nothing happens and no alert appears; a name that is too long gets its
  // alert from NamesFit. Each refusal in this method returns before the fields are cleared, so the
  // typed text can be corrected.
  if (!EntryOf(fNickField->Text(), fHostField->Text(), fPortField->Text(), &entry) || !NamesFit(entry))
    return;
  // With 499 servers one more is taken, which makes 500; from then on Add refuses.
  if (ServerList(fConfig).CountServers() >= kMaxServers) {
    const BString text(
        Format(TN("Velmo keeps at most %d server. Remove one before you add another.",
                  "Velmo keeps at most %d servers. Remove one before you add another.", kMaxServers),
               int(kMaxServers))
            .c_str());
    Warn(T("Too many servers"), text);
    return;
  }
  // The settings and the visible list are changed together. Doing one without the other would
  // shift the indexes by which Modify, Remove and LoadServer find their server.
  ServerList(fConfig).AddServer(entry);
  fServerList->AddItem(new BStringItem(ServerLine(entry).String(), 0, true));
  UpdateInputFields("", "", "");
}

// The selected row is overwritten with the fields, whichever row they were loaded from. The number
// of servers stays the same, so kMaxServers is not checked.
void ConfigWindow::ModifyServer() {
  const int32 index = fServerList->CurrentSelection(0);
  if (index < 0) return;
  ServerEntry entry;
  if (!EntryOf(fNickField->Text(), fHostField->Text(), fPortField->Text(), &entry) || !NamesFit(entry))
    return;
  ServerList(fConfig).ReplaceServer(index, entry);
  // The cast holds because FillServerList and AddServer put nothing but BStringItem objects into
  // the list. Setting the text does not redraw the row, hence InvalidateItem.
  static_cast<BStringItem*>(fServerList->ItemAt(index))->SetText(ServerLine(entry).String());
  fServerList->InvalidateItem(index);
  UpdateInputFields("", "", "");
}

void ConfigWindow::RemoveServer() {
  const int32 index = fServerList->CurrentSelection(0);
  if (index < 0) return;
  ServerList(fConfig).RemoveServer(index);
  // RemoveItem takes the row out of the list and hands it to the caller, who has to delete it.
  delete fServerList->RemoveItem(index);
}

// The selection stays on the loaded row, so changing the fields and pressing Modify writes back to
// the same server. With no selection, or no entry at that index, the fields keep their text.
void ConfigWindow::LoadServer() {
  const int32 index = fServerList->CurrentSelection(0);
  if (index < 0) return;
  ServerEntry entry;
  if (!ServerList(fConfig).ServerAt(index, &entry)) return;
  BString port;
  port << entry.port;
  UpdateInputFields(entry.nick.String(), entry.host.String(), port.String());
}

void ConfigWindow::EncodingSelected() {
  // The message does not say which item was picked. Radio mode keeps one item marked, so the mark
  // gives the choice, and its index is the value for the settings: the third label is 2.
  if (BMenuItem* marked = fEncodingMenu->FindMarked())
    fConfig->ReplaceInt32(kEncodingKey.name, fEncodingMenu->IndexOf(marked));
}

// Servers, encoding and language were put into fConfig as they were changed; this gathers the
// values that until now lived in the controls alone. The mail-link choice goes to the system's
// MIME registration and not into fConfig.
void ConfigWindow::Save() {
  const bool velmo = fMimeCheckBox->Value() == B_CONTROL_ON;
  BMimeType(kEmailMimeType).SetPreferredApp(velmo ? kVelmoSignature : kSystemMailSignature, B_OPEN);
  fConfig->RemoveName(kKeepSentCopyKey.name);
  fConfig->AddBool(kKeepSentCopyKey.name, fKeepSentCheckBox->Value() == B_CONTROL_ON);
  fConfig->RemoveName(kSignatureKey.name);
  fConfig->AddString(kSignatureKey.name, fSignatureView->Text());
  fConfig->RemoveName(kQueueWhenUnreachableKey.name);
  fConfig->AddBool(kQueueWhenUnreachableKey.name, fQueueCheckBox->Value() == B_CONTROL_ON);
  fConfig->RemoveName(kCheckSpellingKey.name);
  fConfig->AddBool(kCheckSpellingKey.name, fSpellingCheckBox->Value() == B_CONTROL_ON);
  // Posting sends a copy, so fConfig stays with the window, which remains open and can save again.
  // The message code is the one that came with the configuration given to the constructor.
  be_app->PostMessage(fConfig);
}
