// SPDX-License-Identifier: MIT
#include "compose/AttachmentList.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/CommandCodes.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BStringItem.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/FileType.h"
#include "platform/storage/FileUri.h"
#include "platform/support/LocaleFormat.h"
#include "platform/support/Translation.h"

namespace {

// Keeps the form's attached files as records in fFiles and mirrors them, row for row, in a list
// view with a total below. Look turns a path into a record of size and change time, Add stores it,
// and Parts makes the mail's parts from the records. The views exist only once the list is
// attached to a window, so the methods that add and remove work without them too. Before a send,
// ConfirmSend compares the records with the files on disk.
constexpr float kTotalHeight = 18;

int64 ChangeTime(const struct stat& info) {
  // In nanoseconds, so that two changes within one second can still be told apart: 5 s and 20 ns
  // give 5000000020.
  return int64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

BString RowText(const DraftAttachment& file) {
  return BString(Attachment(file.path.Std(), "").Name().c_str())
         << "  (" << LocaleFormat::SizeText(uint64(file.size)).c_str() << ")";
}

// "a.txt, b.pdf" from the names.
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

bool Asked(const char* title, const std::string& text) {
  BAlert* alert = new BAlert(title, text.c_str(), T("Cancel"), T("Send anyway"), nullptr, B_WIDTH_AS_USUAL,
                             B_WARNING_ALERT);
  // Go() gives the index of the pressed button, counted from 0, so 1 is "Send anyway"; any other
  // result counts as a refusal.
  return alert->Go() == 1;
}

}  // namespace

AttachmentList::AttachmentList(BRect frame, BHandler* target)
    : BView(frame, "V_attachments", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW), fTarget(target) {}

std::string AttachmentList::Look(const std::string& path, DraftAttachment* file) {
  if (path.empty() || path.front() != '/') return Format(T("%s: Not an absolute path"), path.c_str());
  const Attachment attachment(path, "");
  if (std::string problem = attachment.Problem(); !problem.empty()) return problem;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return attachment.Name() + ": " + strerror(errno);
  // Filled only after every check has passed, so a path that cannot be attached leaves `*file` as
  // it was.
  file->path = path.c_str();
  file->size = int64(info.st_size);
  file->changed = ChangeTime(info);
  return "";
}

std::vector<DraftAttachment> AttachmentList::LookAll(const std::vector<std::string>& paths,
                                                     std::string* problems) {
  std::vector<DraftAttachment> files;
  problems->clear();
  for (const std::string& path : paths) {
    DraftAttachment file;
    const std::string problem = Look(path, &file);
    if (problem.empty()) files.push_back(file);
    else *problems += (problems->empty() ? "" : "; ") + problem;
  }
  return files;
}

std::vector<std::string> AttachmentList::PathsOf(const BMessage* message) {
  std::vector<std::string> paths;
  const char* path = nullptr;
  // The first index past the last value makes FindString fail, which ends the loop; a message
  // without paths gives an empty list.
  for (int32 i = 0; message->FindString("path", i, &path) == B_OK; i++) paths.emplace_back(path);
  return paths;
}

std::vector<std::string> AttachmentList::DroppedFiles(const BMessage* drop) {
  const void* data = nullptr;
  ssize_t size = 0;
  if (drop->FindData("text/uri-list", B_MIME_TYPE, 0, &data, &size) != B_OK) return {};
  // The view takes its length from `size`, so the data needs no closing zero byte.
  return local_file_paths(std::string_view(static_cast<const char*>(data), size_t(size)));
}

void AttachmentList::AttachedToWindow() {
  const BRect b = Bounds();
  fList = new BListView(BRect(b.left, b.top + 3, b.right, b.bottom - kTotalHeight), "L_attachments",
                        B_SINGLE_SELECTION_LIST, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
  fList->SetAccessibleName(T("Attachments"));
  fList->SetDeletionMessage(new BMessage(MSG_REMOVE_ATTACHMENT));
  fList->SetRowButton(T("Remove"));
  fList->SetTarget(fTarget);
  // Files added before the views were made get their rows here, in the order of fFiles, so that a
  // row's index is also its file's index.
  for (const DraftAttachment& file : fFiles) fList->AddItem(new BStringItem(RowText(file).String()));
  AddChild(fList);
  fTotal = new BStringView(BRect(b.left, b.bottom - kTotalHeight + 1, b.right, b.bottom),
                           "S_attachments_total", "", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
  fTotal->SetAccessibleName(T("Attachments in all"));
  AddChild(fTotal);
  ShowTotal();
}

bool AttachmentList::Add(const DraftAttachment& file) {
  for (const DraftAttachment& attached : fFiles)
    if (attached.path == file.path) return false;
  fFiles.push_back(file);
  if (fList) fList->AddItem(new BStringItem(RowText(file).String()));
  ShowTotal();
  return true;
}

bool AttachmentList::Remove(int32 index) {
  if (index < 0 || size_t(index) >= fFiles.size()) return false;
  fFiles.erase(fFiles.begin() + index);
  // RemoveItem takes the row out of the list but does not delete it, so that is done here.
  if (fList) delete fList->RemoveItem(index);
  ShowTotal();
  return true;
}

void AttachmentList::RemoveAll() {
  // Goes from the end: after pop_back the new size is the index of the row to drop. With 3 files,
  // rows 2, 1 and 0 go in turn.
  while (!fFiles.empty()) {
    fFiles.pop_back();
    if (fList) delete fList->RemoveItem(int32(fFiles.size()));
  }
  ShowTotal();
}

uint64 AttachmentList::TotalBytes() const {
  uint64 total = 0;
  for (const DraftAttachment& file : fFiles) total += uint64(file.size);
  return total;
}

std::vector<Attachment> AttachmentList::Parts() const {
  std::vector<Attachment> parts;
  for (const DraftAttachment& file : fFiles)
    parts.emplace_back(file.path.Std(), file_mime_type(file.path.Std()));
  return parts;
}

std::vector<std::string> AttachmentList::ChangedFiles() const {
  std::vector<std::string> changed;
  for (const DraftAttachment& file : fFiles) {
    struct stat info;
    if (stat(file.path.String(), &info) != 0) continue;
    // Either difference is enough, so an edit that keeps the size still shows by its change time.
    if (int64(info.st_size) != file.size || ChangeTime(info) != file.changed)
      changed.push_back(Attachment(file.path.Std(), "").Name());
  }
  return changed;
}

bool AttachmentList::ConfirmSend() const {
  // The changed files are asked about first; a refusal there returns before the size is looked at.
  if (const std::vector<std::string> changed = ChangedFiles(); !changed.empty()) {
    const std::string text =
        Format(TN("This file changed since it was attached: %s.\n\nThe mail takes it as it is now.",
                  "These files changed since they were attached: %s.\n\nThe mail takes them as they are now.",
                  changed.size()),
               Listed(changed).c_str());
    if (!Asked(T("Attachment changed"), text)) return false;
  }
  // Adds the sizes recorded at attaching, not those on disk now. Exactly 20971520 bytes pass
  // without a question; one more asks.
  if (TotalBytes() <= kLargeBytes) return true;
  const std::string text =
      Format(T("The attachments take %s. Many mail servers refuse mails past %s."),
             LocaleFormat::SizeText(TotalBytes()).c_str(), LocaleFormat::SizeText(kLargeBytes).c_str());
  return Asked(T("Large attachments"), text);
}

void AttachmentList::ShowTotal() {
  // Add and Remove may come before the view is made; AttachedToWindow calls this again once it is.
  if (!fTotal) return;
  // TRANSLATORS: below the attached files: how many, and their size
  // together ("3 files, 1.2 MiB").
  fTotal->SetText(Format(TN("%zu file, %s", "%zu files, %s", fFiles.size()), fFiles.size(),
                         LocaleFormat::SizeText(TotalBytes()).c_str())
                      .c_str());
}
