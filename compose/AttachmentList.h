// SPDX-License-Identifier: MIT
// The files attached to the compose form, shown under the message text:
// one row per file with its name and size ("report.pdf  (340 KiB)") and a
// Remove button (Delete on a selected row does the same), and the total
// below ("2 files, 1.2 MiB").
//
// Each file is kept as it was when it was attached (path, size, change
// time, see DraftAttachment); the file itself is read only when the mail
// is made. The compose view owns the list through its view tree and makes
// it when the first file is attached, so that a form without attachments
// has none of its views.
#pragma once

#include <string>
#include <vector>

#include "compose/DraftStore.h"
#include "delivery/Attachment.h"
#include "platform/interface/BView.h"

class BListView;
class BStringView;

class AttachmentList : public BView {
 public:
  // The height the list takes in the form, its gap above included.
  static constexpr float kHeight = 72;
  // Past this total the send asks first (see ConfirmSend).
  static constexpr uint64 kLargeBytes = 20 * 1024 * 1024;

  // `frame` in the form's coordinates; a row's Remove button and Delete
  // send MSG_REMOVE_ATTACHMENT with the row as "index" to `target` (the
  // form).
  AttachmentList(BRect frame, BHandler* target);

  // The file at `path` as it is now, in `*file`; "" when it can be
  // attached, else why not in words ("notes.txt: No such file or
  // directory", "/tmp: Not a regular file", a path that is not absolute).
  static std::string Look(const std::string& path, DraftAttachment* file);

  // The files of `paths` that can be attached, as Look finds them, in
  // order; the reasons of the others in `*problems`, joined by "; " ("" when
  // none).
  static std::vector<DraftAttachment> LookAll(const std::vector<std::string>& paths, std::string* problems);
  // The "path" strings of MSG_ATTACH_FILES.
  static std::vector<std::string> PathsOf(const BMessage* message);
  // The local files that the "text/uri-list" of a drop (B_SIMPLE_DATA)
  // names; none without one.
  static std::vector<std::string> DroppedFiles(const BMessage* drop);

  // Adds a row for `file`; false (nothing added) when its path is
  // attached already.
  bool Add(const DraftAttachment& file);
  // Removes the row `index`; false when there is none.
  bool Remove(int32 index);
  // Removes every row.
  void RemoveAll();

  const std::vector<DraftAttachment>& Files() const { return fFiles; }
  // The sizes of the files as they were attached, added.
  uint64 TotalBytes() const;
  // The files as the mail's parts, each typed from the shared MIME
  // database (application/octet-stream where it knows none).
  std::vector<Attachment> Parts() const;

  // Asks, before a send, in a warning alert each, when files changed since
  // they were attached (by size or change time; they are named), and when
  // the total passes kLargeBytes. True when the user sends anyway (or there
  // was nothing to ask); returns when the alerts are closed.
  bool ConfirmSend() const;

  void AttachedToWindow() override;

 private:
  // The names of the files whose size or change time differs now from
  // what was recorded; a file that is gone is left to the send's check.
  std::vector<std::string> ChangedFiles() const;
  void ShowTotal();

  BHandler* fTarget;
  std::vector<DraftAttachment> fFiles;
  BListView* fList = nullptr;     // owned by the view tree
  BStringView* fTotal = nullptr;  // owned by the view tree
};
