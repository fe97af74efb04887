// SPDX-License-Identifier: MIT
// The configuration window: the list of SMTP servers with fields to add,
// change and remove them, the character set of outgoing text, whether
// Velmo handles mail links, whether it keeps a copy of each mail sent,
// whether a send that cannot reach its server keeps the mail queued,
// Save and Close, below them the signature of new mails, and whether the
// message text and the Subject are checked for spelling as they are
// typed, and in which installed dictionary.
//
// It works on its own copy of the configuration message; Save posts a copy
// of that to the application (MSG_SETTINGS) and registers or unregisters
// Velmo as the mail-link handler. Closing drops what was not saved, and
// the window's end posts MSG_CONFIG_CLOSED to the application.
#pragma once

#include <string>

#include "platform/app/BMessage.h"
#include "platform/interface/BWindow.h"

class BBox;
class BCheckBox;
class BListView;
class BMenu;
class BMenuField;
class BStringView;
class BTextControl;
class BTextView;
struct ServerEntry;

class ConfigWindow : public BWindow {
 public:
  // What Add and Modify take: at most kMaxServers servers, each nickname
  // and host name at most kMaxNameChars characters. Past a bound they
  // store nothing and say why in an alert. With every name at its longest
  // (kMaxNameChars four-byte characters) the full list flattens to about
  // 1 MiB, a quarter of Velmo::kMaxSettingsBytes, so a settings file the
  // window writes is always loaded again.
  static constexpr int32 kMaxServers = 500;
  static constexpr int32 kMaxNameChars = 255;
  // The most bytes of UTF-8 the signature holds (its box refuses more).
  static constexpr int32 kMaxSignatureBytes = 16 * 1024;

  // `configuration` is only read: the window keeps a copy, in which the
  // server lists are cut to the length of the shortest, so that they stay
  // parallel (only a file written elsewhere has lists of unequal length).
  ConfigWindow(const char* title, const BMessage* configuration);
  // Posts MSG_CONFIG_CLOSED to the application.
  ~ConfigWindow() override;

  // The server commands (Add, Modify, Remove, load the invoked row), the
  // character set, Save (which also takes the values of the sent-copy and
  // queue boxes, the signature and the spelling box into the copy), the
  // dictionary's language (into the copy at once); drops B_SIMPLE_DATA.
  void MessageReceived(BMessage* message) override;
  // Sets the three input fields, then puts the focus on the nickname.
  void UpdateInputFields(const char* nick, const char* host, const char* port);

 private:
  void AddListBox();
  void AddServerFields();
  void AddEncodingMenu();
  void AddButtonsAndCheckBox();
  void AddSignatureBox();
  void AddSpellingCheckBox();
  // The installed dictionaries, `language` marked (none when it is not
  // among them).
  void AddLanguageMenu(const std::string& language);
  void LanguageSelected(const BMessage* message);
  void FillServerList();
  // False, after an alert that says which, when `entry` has a name longer
  // than kMaxNameChars.
  bool NamesFit(const ServerEntry& entry);
  void AddServer();
  void ModifyServer();
  void RemoveServer();
  void LoadServer();
  void EncodingSelected();
  void Save();

  BMessage* fConfig;  // owned
  BView* fMainView;
  BTextControl* fNickField;
  BTextControl* fHostField;
  BTextControl* fPortField;
  BListView* fServerList;
  BMenu* fEncodingMenu;
  BMenuField* fEncodingField;
  BBox* fListBox;
  BCheckBox* fMimeCheckBox;
  BCheckBox* fKeepSentCheckBox;
  BCheckBox* fQueueCheckBox;
  BTextView* fSignatureView;
  BCheckBox* fSpellingCheckBox;
  BMenu* fLanguageMenu;
  BStringView* fSpellingNote;
};
