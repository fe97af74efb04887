// SPDX-License-Identifier: MIT
// The drafts of unsent compose forms, one file per form in
// $XDG_STATE_HOME/velmo/drafts/ (folders 0700, files 0600, each written
// whole in one step). A file is a flattened message of our own (command
// code kDraftCode, "version" 1) with the form's "to", "subject" and "text",
// the time it was kept ("saved", seconds) and whether a replicant's form
// owns it ("replicant"); "cc" and "bcc" where the form has them (a file
// without them, as older versions wrote, reads as empty Cc and Bcc); and one
// "attachment" message per attached file, with its "path", "size" and
// "changed" (a file without them reads as a form without attachments). A file that is damaged, larger than
// kMaxBytes, of another kind or version, or a link, is skipped and left where it is. While a folder of the
// path is not a real folder of the user's own (a link to another place, another user's folder), drafts are
// off: nothing is read, written or removed (see StateFolder::Check). Safe from any thread: every call reads
// or writes the disk afresh.
#pragma once

#include <vector>

#include "compose/DraftIndex.h"
#include "platform/app/BMessage.h"
#include "platform/storage/StateFolder.h"
#include "platform/support/BString.h"

// A file attached to a form, as it was when it was attached: its size and
// change time tell whether it changed since.
struct DraftAttachment {
  BString path;       // absolute
  int64 size = 0;     // bytes
  int64 changed = 0;  // the file's change time (st_mtime), in nanoseconds since the epoch

  bool operator==(const DraftAttachment& other) const {
    return path == other.path && size == other.size && changed == other.changed;
  }
};

struct Draft {
  BString id;  // the form's draft id (see DraftStore::IsId)
  BString to;
  BString subject;
  BString text;
  int64 saved = 0;  // seconds since the epoch
  bool replicant = false;
  BString cc;
  BString bcc;
  std::vector<DraftAttachment> attachments;

  // A form whose To, Cc, Bcc, Subject and text are empty and that has no
  // attachment has no draft.
  bool IsEmpty() const {
    return to.IsEmpty() && cc.IsEmpty() && bcc.IsEmpty() && subject.IsEmpty() && text.IsEmpty() &&
           attachments.empty();
  }
  // Same To, Cc, Bcc, Subject, text and attachments.
  bool SameForm(const Draft& other) const;
};

class DraftStore {
 public:
  static constexpr uint32 kDraftCode = four_char_code("VDrf");
  static constexpr size_t kMaxBytes = 8 * 1024 * 1024;

  // The drafts folder as the environment names it now.
  DraftStore();

  // A fresh random id: 16 lowercase hexadecimal digits.
  static BString NewId();
  // True for an id NewId could have made; only those name files, so no
  // id taken from an archive can reach outside the folder.
  static bool IsId(const char* id);

  // Writes `draft` (its id must pass IsId) with "saved" set to now. Returns
  // B_OK or the error of making the folder or writing the file
  // (B_PERMISSION_DENIED, B_DEVICE_FULL, ...; B_BUFFER_OVERFLOW for a form
  // larger than kMaxBytes); the old file then stays.
  status_t Keep(Draft draft) const;
  // The bytes of a draft file for `draft` (all but its id), with "saved"
  // set to now.
  static std::string Encode(const Draft& draft);
  // Fills `*draft` from the file of `id`; B_ENTRY_NOT_FOUND, or B_BAD_DATA
  // for a file that is skipped (see above).
  status_t Load(const char* id, Draft* draft) const;
  // Fills `*draft`, all but its id, from the bytes of a draft file; B_BAD_DATA
  // (and `*draft` unchanged) for bytes that are not a draft of ours.
  static status_t Decode(const std::string& bytes, Draft* draft);
  // Adds to `*message` one "attachment" message per file, as a draft file
  // holds them (a replicant's archive holds them the same way).
  static void AddAttachments(const std::vector<DraftAttachment>& files, BMessage* message);
  // The files that AddAttachments added to `message` (none when it holds
  // none); B_BAD_DATA, and `*files` unchanged, when one lacks a field.
  static status_t FindAttachments(const BMessage& message, std::vector<DraftAttachment>* files);
  // Removes the draft of `id`; B_OK when there was none.
  status_t Remove(const char* id) const;
  // The readable drafts of main-window forms (replicants' left out),
  // newest first (by the time each was kept), at most `limit`. Only the
  // files needed are read (see DraftIndex).
  std::vector<Draft> Newest(size_t limit) const;

  const std::string& Folder() const { return fFolder.Path(); }
  // Empty while drafts can be kept; else what the status bar says instead,
  // naming the folder at fault with "~" for the home folder ("Drafts are
  // off: ~/.local/state/velmo is not a folder of your own").
  BString OffText() const;

 private:
  // The drafts among the files `names`, in their order, at most `limit`.
  std::vector<Draft> Readable(const std::vector<std::string>& names, size_t limit) const;

  StateFolder fFolder;
  DraftIndex fIndex;
};
