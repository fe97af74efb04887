// SPDX-License-Identifier: MIT
#include "compose/DraftStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/storage/PathMapping.h"
#include "platform/support/Translation.h"

namespace {

// Decode accepts this exact number and no other, so raising it makes every draft already on disk
// unreadable. A field that may be missing, as "cc" may, can be added without raising it.
constexpr int32 kVersion = 1;
constexpr size_t kIdLength = 16;
constexpr char kSuffix[] = ".draft";

std::string FileName(const char* id) { return std::string(id) + kSuffix; }

// The id of a draft file's name, or empty for any other name.
BString IdOf(const std::string& name) {
  const size_t suffix = strlen(kSuffix);
  // With a 6-character suffix, only names of 16 + 6 = 22 characters can pass. The length is tested
  // first because compare() throws when its start lies past the end of the name.
  if (name.size() != kIdLength + suffix || name.compare(kIdLength, suffix, kSuffix) != 0) return BString();
  BString id(name.substr(0, kIdLength).c_str());
  return DraftStore::IsId(id.String()) ? id : BString();
}

int64 Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The id, the time and the replicant flag are left out, so a form still equals its kept draft when
// only "saved" differs.
bool Draft::SameForm(const Draft& other) const {
  return to == other.to && cc == other.cc && bcc == other.bcc && subject == other.subject &&
         text == other.text && attachments == other.attachments;
}

// fIndex is built from fFolder, so fFolder must stay declared before it in the class.
DraftStore::DraftStore() : fFolder("velmo/drafts"), fIndex(fFolder, StateFolder("velmo")) {}

BString DraftStore::NewId() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device random;
  BString id;
  // 16 divides the range of random_device evenly, so each digit is equally likely; 16 digits of 4
  // bits give 64 random bits.
  for (size_t i = 0; i < kIdLength; i++) id << kDigits[random() % 16];
  return id;
}

bool DraftStore::IsId(const char* id) {
  // The length test comes first because all_of below reads exactly kIdLength characters. Capital A
  // to F are refused, so an id has a single spelling.
  if (!id || strlen(id) != kIdLength) return false;
  return std::all_of(id, id + kIdLength,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string DraftStore::Encode(const Draft& draft) {
  BMessage message(kDraftCode);
  message.AddInt32("version", kVersion);
  message.AddString("to", draft.to);
  message.AddString("subject", draft.subject);
  message.AddString("text", draft.text);
  // The time comes from the clock and not from draft.saved, so encoding one draft twice can give
  // different bytes.
  message.AddInt64("saved", Now());
  message.AddBool("replicant", draft.replicant);
  if (!draft.cc.IsEmpty()) message.AddString("cc", draft.cc);
  if (!draft.bcc.IsEmpty()) message.AddString("bcc", draft.bcc);
  AddAttachments(draft.attachments, &message);
  return message.Flatten();
}

void DraftStore::AddAttachments(const std::vector<DraftAttachment>& files, BMessage* message) {
  for (const DraftAttachment& file : files) {
    BMessage attachment;
    attachment.AddString("path", file.path);
    attachment.AddInt64("size", file.size);
    attachment.AddInt64("changed", file.changed);
    message->AddMessage("attachment", &attachment);
  }
}

status_t DraftStore::FindAttachments(const BMessage& message, std::vector<DraftAttachment>* files) {
  std::vector<DraftAttachment> found;
  BMessage attachment;
  // The index runs until FindMessage finds no further entry, so a message without attachments ends
  // at i = 0 with an empty list and B_OK.
  for (int32 i = 0; message.FindMessage("attachment", i, &attachment) == B_OK; i++) {
    DraftAttachment file;
    if (attachment.FindString("path", &file.path) != B_OK ||
        attachment.FindInt64("size", 0, &file.size) != B_OK ||
        attachment.FindInt64("changed", 0, &file.changed) != B_OK)
      return B_BAD_DATA;
    found.push_back(file);
  }
  *files = std::move(found);
  return B_OK;
}

status_t DraftStore::Keep(Draft draft) const {
  if (!IsId(draft.id.String())) return B_BAD_VALUE;
  const std::string bytes = Encode(draft);
  // The size is checked before the index or the folder is touched, so a form that is too large
  // changes neither.
  if (bytes.size() > kMaxBytes) return B_BUFFER_OVERFLOW;
  const std::string name = FileName(draft.id.String());
  // The write runs inside fIndex.Change, which gets the name along with it; true marks a draft
  // being kept, where Remove passes false.
  return fIndex.Change(name, true, [&] { return fFolder.Write(name, bytes); });
}

status_t DraftStore::Load(const char* id, Draft* draft) const {
  if (!IsId(id)) return B_BAD_VALUE;
  std::string bytes;
  // A missing file keeps its own error; any other read failure, such as a denied permission, is
  // reported as B_BAD_DATA.
  if (status_t status = fFolder.Read(FileName(id), kMaxBytes, &bytes); status != B_OK)
    return status == B_ENTRY_NOT_FOUND ? status : B_BAD_DATA;
  Draft loaded;
  if (Decode(bytes, &loaded) != B_OK) return B_BAD_DATA;
  // The file does not hold its id, so it is taken from the name that was asked for.
  loaded.id = id;
  *draft = loaded;
  return B_OK;
}

status_t DraftStore::Decode(const std::string& bytes, Draft* draft) {
  BMessage message;
  if (message.Unflatten(bytes.data(), ssize_t(bytes.size())) != B_OK || message.what != kDraftCode ||
      message.FindInt32("version", 0) != kVersion)
    return B_BAD_DATA;
  Draft decoded;
  if (message.FindString("to", &decoded.to) != B_OK ||
      message.FindString("subject", &decoded.subject) != B_OK ||
      message.FindString("text", &decoded.text) != B_OK ||
      message.FindInt64("saved", 0, &decoded.saved) != B_OK ||
      message.FindBool("replicant", &decoded.replicant) != B_OK)
    return B_BAD_DATA;
  // The results of these two lookups are ignored on purpose: Encode leaves out an empty Cc or Bcc,
  // and a missing field leaves the string empty.
  message.FindString("cc", &decoded.cc);
  message.FindString("bcc", &decoded.bcc);
  if (FindAttachments(message, &decoded.attachments) != B_OK) return B_BAD_DATA;
  *draft = decoded;
  return B_OK;
}

status_t DraftStore::Remove(const char* id) const {
  if (!IsId(id)) return B_BAD_VALUE;
  const std::string name = FileName(id);
  return fIndex.Change(name, false, [&] { return fFolder.Remove(name); });
}

BString DraftStore::OffText() const {
  std::string level;
  if (fFolder.Check(&level) == B_OK) return BString();
  return BString(
      Format(T("Drafts are off: %s is not a folder of your own"), home_relative(level).c_str()).c_str());
}

std::vector<Draft> DraftStore::Newest(size_t limit) const {
  // The index names the newest files, so that a start with many drafts
  // reads only the few it shows; all are looked at only when too many of
  // those named cannot be shown.
  const DraftIndex::Names newest = fIndex.Newest();
  std::vector<Draft> drafts = Readable(newest.names, limit);
  // The second pass starts again and replaces the first list, so no draft appears twice. With a
  // limit of 5 and five names of which one is damaged, the first pass gives 4 drafts, and all
  // files are tried unless the index says its names were complete.
  if (drafts.size() < limit && !newest.complete) drafts = Readable(fIndex.All(), limit);
  return drafts;
}

std::vector<Draft> DraftStore::Readable(const std::vector<std::string>& names, size_t limit) const {
  std::vector<Draft> drafts;
  for (const std::string& name : names) {
    if (drafts.size() >= limit) break;
    const BString id = IdOf(name);
    Draft draft;
    // A skipped file does not count towards the limit. The replicant flag is tested last because
    // it means something only after Load has succeeded.
    if (id.IsEmpty() || Load(id.String(), &draft) != B_OK || draft.replicant) continue;
    drafts.push_back(draft);
  }
  return drafts;
}
