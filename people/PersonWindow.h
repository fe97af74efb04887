// SPDX-License-Identifier: MIT
// The People editor's window: Name, Nickname and E-mail fields and a Save
// button that makes a person file of them in the People folder. What
// happened (saved, or why not) shows in a line below the fields.
#pragma once

#include "platform/interface/BWindow.h"
#include "platform/support/BString.h"

class BStringView;
class BTextControl;

class PersonWindow : public BWindow {
 public:
  static constexpr char kTitle[] = "New Person";
  // The Save button's command.
  static constexpr uint32 kSavePerson = four_char_code("SAVP");

  // Saves into `folder` (mapped; the People folder unless a test says).
  explicit PersonWindow(const char* folder = "/boot/home/people");

  void MessageReceived(BMessage* message) override;
  // Ends the program with its one window; always true.
  bool QuitRequested() override;

 private:
  BTextControl* AddField(BView* parent, float top, const char* name, const char* label);
  void Save();

  BString fFolder;
  BTextControl* fName;
  BTextControl* fNickname;
  BTextControl* fEmail;
  BStringView* fStatus;
};
