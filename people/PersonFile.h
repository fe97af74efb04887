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

  // Reads the person file at `path` (a path of this system, or one that
  // map_path maps) into `person`: its leaf name as the name, its
  // "META:nickname" and "META:email" (at most kMaxValueBytes each) as the
  // nickname and the address (a link is followed). B_OK; B_BAD_TYPE when
  // it is no regular file, or one whose type is not
  // "application/x-person"; B_ENTRY_NOT_FOUND when there is no such file;
  // another storage error otherwise. `person` is left as it was on
  // failure.
  static status_t Open(const char* path, PersonFile* person);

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
  // Writes the nickname and the address into the existing person file at
  // `path`, and renames it to FileName() when that differs from its leaf
  // name, never replacing another file (B_FILE_EXISTS). The values must
  // have no Problem. B_OK or a storage error; on a failure of the rename
  // the attributes are already written.
  status_t Update(const char* path) const;

  const BString& Name() const { return fName; }
  const BString& Nickname() const { return fNickname; }
  const BString& Email() const { return fEmail; }

 private:
  BString fName;
  BString fNickname;
  BString fEmail;
};
