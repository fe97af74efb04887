// SPDX-License-Identifier: MIT
// A person file as the recipient menu reads it: an empty regular file in
// the People folder, named after the person, whose type attribute is
// "application/x-person" and whose "META:nickname" and "META:email"
// attributes hold the label and the address.
#pragma once

#include "platform/support/BString.h"

class PersonFile {
 public:
  // The recipient menu reads at most this many bytes of an attribute, so a
  // longer value would reach it cut (a cut address is someone else's).
  static constexpr int32 kMaxValueBytes = 255;

  // `nickname` may be empty: the file then takes the name as nickname.
  PersonFile(const BString& name, const BString& nickname, const BString& email);

  // The file's name in the folder: the person's name with every "/" made "-".
  BString FileName() const;
  // Why these values make no person file, as a sentence for the user, or
  // "" when they make one.
  BString Problem() const;

  // Makes the file in `folder` (mapped; made, with its parents, when
  // missing) whole and in one step, with its three attributes: it appears
  // complete or not at all, and never replaces a file. The values must
  // have no Problem. Returns B_OK, B_FILE_EXISTS when the folder holds
  // that name already, B_UNSUPPORTED when the folder's file system keeps
  // no user attributes or makes no unnamed files, or another storage error.
  status_t Create(const char* folder) const;

 private:
  BString fName;
  BString fNickname;
  BString fEmail;
};
