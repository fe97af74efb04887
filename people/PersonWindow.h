// SPDX-License-Identifier: MIT
// The People editor's window: Name, Nickname and E-mail fields and a Save
// button that makes a person file of them in the People folder, or, for a
// window opened on a person file, writes them into that file. What
// happened (opened, saved, or why not) shows in a line below the fields.
#pragma once

#include "platform/interface/BWindow.h"
#include "platform/support/BString.h"
#include "platform/support/Translation.h"

class BStringView;
class BTextControl;

class PersonWindow : public BWindow {
 public:
  static constexpr char kTitle[] = N_("New Person");
  // The title of a window opened on a person file.
  static constexpr char kOpenedTitle[] = "Person";
  // The Save button's command.
  static constexpr uint32 kSavePerson = four_char_code("SAVP");

  // Saves into `folder` (mapped; the People folder unless a test says).
  // With `file`, the window shows that person file and Save writes into
  // it (see PersonFile::Update); a file that cannot be opened as one
  // gives a new person's window that says why.
  explicit PersonWindow(const char* folder = "/boot/home/people", const char* file = nullptr);

  void MessageReceived(BMessage* message) override;
  // Ends the program with its one window; always true.
  bool QuitRequested() override;

 private:
  BTextControl* AddField(BView* parent, float top, const char* name, const char* label);
  void Save();
  void Open(const char* file);

  BString fFolder;
  BString fFile;  // the person file shown, or empty for a new person
  BTextControl* fName;
  BTextControl* fNickname;
  BTextControl* fEmail;
  BStringView* fStatus;
};
