// SPDX-License-Identifier: MIT
#include "people/PersonWindow.h"

#include <string>

#include "people/PersonFile.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"
#include "platform/support/Translation.h"

namespace {

// Shows a person in three text fields and hands their contents to PersonFile on Save, with the
// result in a status line. The button's message arrives in MessageReceived, which calls Save. What
// Save does depends on fFile: while it is empty a new file is created in fFolder, and once Open
// has set it that file is updated and followed through renames.
constexpr BRect kFrame(200, 150, 560, 290);
constexpr float kDivider = 80;

// The line that says what a Save did.
BString Outcome(status_t status, const PersonFile& person) {
  std::string text;
  switch (status) {
    case B_OK:
      // Names the file rather than the typed name, so "Ann/Lee" is reported as "Ann-Lee", the way
      // the folder lists it.
      text = Format(T("Saved \"%s\" in the People folder."), person.FileName().String());
      break;
    case B_FILE_EXISTS:
      text = Format(T("The People folder already holds \"%s\"; choose another name."),
                    person.FileName().String());
      break;
    case B_UNSUPPORTED:
      text = T("The People folder's file system cannot keep person files.");
      break;
    default:
      text = Format(T("Could not save: %s."), strerror_status(status));
  }
  return BString(text.c_str());
}

// The line that says what a Save into an opened file did.
BString UpdateOutcome(status_t status, const PersonFile& person) {
  switch (status) {
    case B_OK:
      return BString(Format(T("Saved \"%s\"."), person.FileName().String()).c_str());
    // Comes from the rename, when the nickname and address are already written; only the name is
    // left to change.
    case B_FILE_EXISTS:
      return BString(
          Format(T("Another file is named \"%s\"; choose another name."), person.FileName().String())
              .c_str());
    default:
      return BString(Format(T("Could not save: %s."), strerror_status(status)).c_str());
  }
}

// Why `file` cannot be shown, for the line below the fields.
BString OpenFailure(status_t status, const char* file) {
  switch (status) {
    case B_BAD_TYPE:
      return BString(Format(T("Cannot open \"%s\": it is not a person file."), file).c_str());
    case B_ENTRY_NOT_FOUND:
      return BString(Format(T("Cannot open \"%s\": there is no such file."), file).c_str());
    default:
      return BString(Format(T("Cannot open \"%s\": %s."), file, strerror_status(status)).c_str());
  }
}

}  // namespace

PersonWindow::PersonWindow(const char* folder, const char* file)
    : BWindow(kFrame, T(kTitle), B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
      fFolder(folder) {
  BView* view = new BView(Bounds(), "PersonView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  view->SetViewColor(220, 220, 220);
  AddChild(view);
  fName = AddField(view, 10, "T_name", T("Name :"));
  fNickname = AddField(view, 36, "T_nickname", T("Nickname :"));
  fEmail = AddField(view, 62, "T_email", T("E-mail :"));
  fStatus = new BStringView(BRect(10, 92, 270, 130), "S_status", "");
  view->AddChild(fStatus);
  BButton* save = new BButton(BRect(280, 96, 350, 124), "B_save", T("Save"), new BMessage(kSavePerson));
  save->MakeDefault();  // Return in a field saves
  view->AddChild(save);
  save->WidenToLabel();  // into the room the status line leaves
  fName->MakeFocus();
  // Comes last because Open writes into the fields and the status line, which must exist by then.
  if (file) Open(file);
}

void PersonWindow::Open(const char* file) {
  PersonFile person("", "", "");
  const status_t opened = PersonFile::Open(file, &person);
  if (opened != B_OK) {
    fStatus->SetText(OpenFailure(opened, file).String());
    return;
  }
  // Set only after a successful read: on failure it stays empty, and Save then makes a new person
  // in fFolder.
  fFile = file;
  SetTitle(kOpenedTitle);
  fName->SetText(person.Name().String());
  fNickname->SetText(person.Nickname().String());
  fEmail->SetText(person.Email().String());
}

BTextControl* PersonWindow::AddField(BView* parent, float top, const char* name, const char* label) {
  // Rows start 26 apart (10, 36, 62) and are 22 high, which leaves 4 between them. The null
  // message means that a field sends no command of its own; Save reads the texts when it runs.
  BTextControl* field = new BTextControl(BRect(10, top, 350, top + 22), name, label, "", nullptr);
  field->SetDivider(kDivider);
  parent->AddChild(field);
  return field;
}

void PersonWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case kSavePerson:
      Save();
      break;
    default:
      BWindow::MessageReceived(message);
  }
}

bool PersonWindow::QuitRequested() {
  // Posted, not called: the application's own QuitRequested asks its windows in turn, so a direct
  // call would come back here.
  be_app->PostMessage(B_QUIT_REQUESTED);
  return true;
}

void PersonWindow::Save() {
  const PersonFile person(fName->Text(), fNickname->Text(), fEmail->Text());
  const BString problem = person.Problem();
  if (problem.Length() > 0) {
    fStatus->SetText(problem.String());
    return;
  }
  // fFile stays empty after a Create, so a further Save makes another file, and an unchanged name
  // gives B_FILE_EXISTS.
  if (fFile.IsEmpty()) {
    fStatus->SetText(Outcome(person.Create(fFolder.String()), person).String());
    return;
  }
  const status_t updated = person.Update(fFile.String());
  // After a failed update the old path is kept, so that the next Save still finds the file.
  if (updated == B_OK) {
    // A new name is a new file name beside the old one.
    std::string path = fFile.String();
    // For "people/Ann" the "/" is at 6, so "people/" remains and "Bob" makes "people/Bob". For a
    // bare "Ann", npos + 1 wraps to 0.
    path.erase(path.rfind('/') + 1);  // all of it when there is no "/"
    fFile = (path + person.FileName().String()).c_str();
  }
  fStatus->SetText(UpdateOutcome(updated, person).String());
}
