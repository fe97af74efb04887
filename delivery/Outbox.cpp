// SPDX-License-Identifier: MIT
#include "delivery/Outbox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "delivery/Base64.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BNode.h"
#include "platform/storage/ErrnoStatus.h"
#include "platform/storage/Maildir.h"
#include "platform/storage/StateFolder.h"
#include "platform/support/TypeCodes.h"

namespace {

// Keeps each waiting mail as one file in a maildir: envelope lines, then the message. Putting a
// mail streams it through Maildir::Deliver and leaves it locked in a Held; taking one locks the
// file in new and reads only up to the end of its header block, with the body left on disk. Once
// sent, the held mail is removed and the folder flushed, in one call or as Drop and then Flush.
// Listing and looking take no lock. The object keeps only the root path, so processes share
// nothing but the files and their flocks.
constexpr char kRelative[] = "velmo/outbox";
constexpr std::string_view kServer = "X-Velmo-Server: ";
constexpr std::string_view kSender = "X-Velmo-Sender: ";
constexpr std::string_view kRecipient = "X-Velmo-Recipient: ";
constexpr std::string_view kDraft = "X-Velmo-Draft: ";
constexpr std::string_view kEnvelopePrefix = "X-Velmo-";
// No envelope line is followed by an empty one, so the first match in a whole file ends the
// message's header block, not the envelope.
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr size_t kHeadReadBytes = 64 * 1024;  // read at a time while the header has not ended

StateFolder Level(const char* folder) { return StateFolder(std::string(kRelative) + "/" + folder); }

// A line end inside a value would start a new line in the file, which Decode would then read as an
// envelope line of its own or as the start of the message.
bool HoldsLineEnd(const std::string& value) { return value.find_first_of("\r\n") != std::string::npos; }

// Locks the file `path` without waiting: its descriptor, or -1 with errno.
int LockNow(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link, O_NONBLOCK keeps the open from hanging on a FIFO, and
  // O_CLOEXEC keeps a program started later from inheriting the descriptor and with it the lock.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  // close may overwrite errno, and Take needs the one from flock to tell a mail in use from other
  // failures.
  const int error = errno;
  close(fd);
  errno = error;
  return -1;
}

// Reads one envelope line's value into `*value`; false for any other line.
bool TakeValue(std::string_view line, std::string_view prefix, std::string* value) {
  if (line.substr(0, prefix.size()) != prefix) return false;
  *value = std::string(line.substr(prefix.size()));
  return true;
}

bool ReadServer(const std::string& value, OutboxMail* mail) {
  char* end = nullptr;
  const long port = strtol(value.c_str(), &end, 10);
  // Port and host are parted by one space: in "2525 smtp.example.org" strtol stops at the space
  // and the host starts one past it. A number too large for long comes back as LONG_MAX and fails
  // the range test.
  if (end == value.c_str() || *end != ' ' || port <= 0 || port > 65535) return false;
  mail->port = uint16(port);
  mail->host = end + 1;
  return !mail->host.empty();
}

// Adds to `*header` the bytes of a message as they pass, until its header
// block has ended (`*ended`, and `*header` is then that block); false
// once it holds Outbox::kMaxHeadBytes without an end.
bool FollowHeader(std::string_view bytes, std::string* header, bool* ended) {
  // The four bytes of the end mark may arrive in two pieces, so the search starts three bytes
  // before the new ones: with 100 bytes kept, at 97.
  const size_t from = header->size() < kHeaderEnd.size() ? 0 : header->size() - kHeaderEnd.size() + 1;
  // The inner min keeps the unsigned subtraction from wrapping; what passes the limit is not kept.
  header->append(bytes.substr(0, Outbox::kMaxHeadBytes - std::min(Outbox::kMaxHeadBytes, header->size())));
  const size_t end = header->find(kHeaderEnd, from);
  *ended = end != std::string::npos;
  // The piece that completes the header may carry the start of the body, which is cut off here.
  if (*ended) header->resize(end + kHeaderEnd.size());
  return *ended || header->size() < Outbox::kMaxHeadBytes;
}

}  // namespace

status_t OutboxMail::OpenBody(BFile* body) const {
  if (file.empty()) return B_BAD_VALUE;
  const BEntry entry(file.c_str());
  if (const status_t status = body->SetTo(&entry, B_READ_ONLY); status != B_OK) return status;
  const off_t at = body->Seek(off_t(bodyAt), SEEK_SET);
  return at < 0 ? status_t(at) : B_OK;
}

DeliveryJob::Message OutboxMail::JobMessage(BFile* body) const {
  if (!file.empty()) {
    assert(body != nullptr);  // a mail read back sends its body from its file
    return DeliveryJob::Message{sender, recipients, message, {}, false, body, bodySize};
  }
  const size_t split = message.find(kHeaderEnd);
  // In "A: b\r\n\r\nHi" the mark is at 4, so the header is the first 8 bytes and the body "Hi".
  // Without a mark everything counts as header and the body is empty.
  const size_t start = split == std::string::npos ? message.size() : split + kHeaderEnd.size();
  return DeliveryJob::Message{sender, recipients, message.substr(0, start),
                              std::string_view(message).substr(start), false};
}

Outbox::Held::~Held() {
  if (fLock >= 0) close(fLock);
}

// The earlier descriptor is closed first, which lets its lock go, so a Held never has more than
// one file.
void Outbox::Held::Set(std::string name, int lock) {
  if (fLock >= 0) close(fLock);
  fName = std::move(name);
  fLock = lock;
}

Outbox::Outbox() : fRoot(StateFolder(kRelative).Path()) {}

status_t Outbox::CheckFolders() const {
  for (const char* level : {"tmp", "new"})
    if (const status_t status = Level(level).Check(); status != B_OK) return status;
  return B_OK;
}

status_t Outbox::Put(const OutboxMail& mail, Held* held) const {
  const std::string_view message = mail.message;
  return Put(
      mail, [message](const Maildir::Sink& put) { return put(message); }, held);
}

// The header block is kept as it passes, and the bytes counted, so the
// mail as stored is known without reading it back.
status_t Outbox::Put(const OutboxMail& mail, const Maildir::Content& message, Held* held,
                     OutboxMail* stored) const {
  // The draft needs no such check, since it is stored in base64.
  if (HoldsLineEnd(mail.host) || HoldsLineEnd(mail.sender)) return B_BAD_VALUE;
  for (const std::string& recipient : mail.recipients)
    if (HoldsLineEnd(recipient)) return B_BAD_VALUE;
  // Levels that are there are checked before anything is written; the
  // delivery makes those that are missing (mode 0700), so that a put into
  // an outbox that is there costs the two flushes and no folder calls.
  if (const status_t checked = CheckFolders(); checked != B_OK) return checked;
  const std::string envelope = Envelope(mail);
  std::string header;
  bool headerEnded = false;
  uint64 written = 0;
  // Wraps the sink given to the message's writer. Only message bytes pass through it, so `written`
  // leaves out the envelope, and once the header has ended nothing more is copied into memory.
  const auto watch = [&](const Maildir::Sink& put) {
    return [&](std::string_view bytes) -> status_t {
      if (!headerEnded && !FollowHeader(bytes, &header, &headerEnded)) return B_BAD_DATA;
      written += bytes.size();
      return put(bytes);
    };
  };
  std::string name;
  int lock = -1;
  status_t status = Maildir(fRoot).Deliver(
      [&](const Maildir::Sink& put) {
        const status_t sent = put(envelope);
        return sent == B_OK ? message(watch(put)) : sent;
      },
      &name, &lock);
  // A message that stops before its empty line, an empty one for instance, is noticed only after
  // the delivery has succeeded, so the file must be taken back below.
  if (status == B_OK && !headerEnded) status = B_BAD_DATA;
  if (status != B_OK) {
    if (lock >= 0) {
      // Removed while still locked; closing first would let another process take a mail whose put
      // is about to fail.
      Maildir(fRoot).Remove(name);
      close(lock);
    }
    return status;
  }
  if (stored) {
    *stored = mail;
    stored->message = std::move(header);
    stored->file = fRoot + "/new/" + name;
    // With an envelope of 200 bytes, a header of 300 and 1000 message bytes written, the body
    // starts at 500 and is 700 long.
    stored->bodyAt = envelope.size() + stored->message.size();
    stored->bodySize = written - stored->message.size();
  }
  held->Set(std::move(name), lock);
  return B_OK;
}

uint64 Outbox::FreeBytes() const {
  std::string folder = fRoot;
  struct statvfs disk;
  // Climbs one folder at a time while the path does not exist, as before the first put. Any other
  // error, or reaching the top, gives up with UINT64_MAX.
  while (statvfs(folder.c_str(), &disk) != 0) {
    const size_t slash = folder.rfind('/');
    if (errno != ENOENT || slash == std::string::npos || slash == 0) return UINT64_MAX;
    folder.resize(slash);
  }
  return uint64(disk.f_bavail) * disk.f_frsize;
}

status_t Outbox::Remove(Held* held) const {
  if (held->IsEmpty()) return B_OK;
  const status_t status = Drop(held);
  // Let go even when the drop failed: the mail then stays in new for a later Take, and a second
  // Remove with this Held does nothing and returns B_OK.
  held->LetGo();
  return status == B_OK ? Flush() : status;
}

status_t Outbox::Drop(Held* held) const {
  if (held->IsEmpty()) return B_OK;
  if (const status_t checked = CheckFolders(); checked != B_OK) return checked;
  return Maildir(fRoot).Drop(held->fName);
}

status_t Outbox::Flush() const {
  if (const status_t checked = CheckFolders(); checked != B_OK) return checked;
  return Maildir(fRoot).Flush();
}

status_t Outbox::NoteFailure(const Held& held, const std::string& words) const {
  if (held.IsEmpty()) return B_BAD_VALUE;
  if (const status_t checked = CheckFolders(); checked != B_OK) return checked;
  BNode file((fRoot + "/new/" + held.Name()).c_str());
  if (file.InitCheck() != B_OK) return file.InitCheck();
  const ssize_t written = file.WriteAttr(kFailureAttribute, B_STRING_TYPE, 0, words.data(), words.size());
  return written < 0 ? status_t(written) : B_OK;
}

std::vector<std::string> Outbox::Names() const {
  std::vector<std::string> names;
  // A folder that fails its check looks the same as an empty outbox here. The names are a
  // snapshot, so a later Take may find one gone.
  if (CheckFolders() != B_OK) return names;
  for (const StateFolder::Entry& entry : Level("new").List()) names.push_back(entry.name);
  std::sort(names.begin(), names.end(), Maildir::DeliveredBefore);
  return names;
}

status_t Outbox::Take(const std::string& name, Held* held, OutboxMail* mail) const {
  // A slash could lead the path out of new.
  if (name.find('/') != std::string::npos) return B_BAD_VALUE;
  if (const status_t checked = CheckFolders(); checked != B_OK) return checked;
  const int lock = LockNow(fRoot + "/new/" + name);
  if (lock < 0) return errno == EWOULDBLOCK ? B_WOULD_BLOCK : status_from_errno(errno);
  held->Set(name, lock);
  // Read by name once locked: a sender that removed it meanwhile has let
  // go of a file that is no longer there.
  const status_t status = ReadHead(name, mail);
  if (status != B_OK) held->Set("", -1);
  // Whatever else stopped the reading, a failed read included, is reported as B_BAD_DATA; the file
  // stays where it is.
  return status == B_OK || status == B_ENTRY_NOT_FOUND ? status : B_BAD_DATA;
}

std::vector<StateFolder::Entry> Outbox::Entries() const {
  if (CheckFolders() != B_OK) return {};
  return Level("new").List();
}

status_t Outbox::Look(const std::string& name, OutboxMail* mail) const {
  if (name.find('/') != std::string::npos) return B_BAD_VALUE;
  if (const status_t checked = CheckFolders(); checked != B_OK) return checked;
  const status_t status = ReadHead(name, mail);
  return status == B_OK || status == B_ENTRY_NOT_FOUND ? status : B_BAD_DATA;
}

// Read a window at a time until the header block has ended, never
// through a link (BEntry without traversal) nor from anything but a
// regular file (BFile).
status_t Outbox::ReadHead(const std::string& name, OutboxMail* mail) const {
  const std::string path = fRoot + "/new/" + name;
  const BEntry entry(path.c_str());
  BFile file(&entry, B_READ_ONLY);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  std::string bytes;
  size_t end = std::string::npos;
  while ((end = bytes.find(kHeaderEnd, bytes.size() < kHeadReadBytes ? 0 : bytes.size() - kHeadReadBytes)) ==
         std::string::npos) {
    const size_t had = bytes.size();
    if (had >= kMaxHeadBytes) return B_BAD_DATA;
    // The last read is shortened so that the buffer never grows past kMaxHeadBytes.
    bytes.resize(had + std::min(kHeadReadBytes, kMaxHeadBytes - had));
    const ssize_t got = file.ReadFull(bytes.data() + had, bytes.size() - had);
    if (got < 0) return status_t(got);
    bytes.resize(had + size_t(got));
    // The file ended before its header block did; without this return the loop would never finish.
    if (got == 0) return B_BAD_DATA;
  }
  bytes.resize(end + kHeaderEnd.size());
  OutboxMail read;
  off_t size = 0;
  if (const status_t status = Decode(bytes, &read); status != B_OK) return status;
  if (const status_t status = file.GetSize(&size); status != B_OK) return status;
  read.file = path;
  read.bodyAt = bytes.size();
  // The min keeps the size at 0 instead of wrapping should the file have been cut shorter since
  // its header was read.
  read.bodySize = uint64(size) - std::min(uint64(size), read.bodyAt);
  *mail = std::move(read);
  return B_OK;
}

void Outbox::ClearDebris() const {
  if (CheckFolders() != B_OK) return;
  const StateFolder tmp = Level("tmp");
  for (const StateFolder::Entry& entry : tmp.List()) {
    const int lock = LockNow(tmp.Path() + "/" + entry.name);
    // Held by a running put, already gone, or not to be opened: in each case the file is left
    // alone.
    if (lock < 0) continue;
    tmp.Remove(entry.name);
    close(lock);
  }
}

std::string Outbox::Encode(const OutboxMail& mail) { return Envelope(mail).append(mail.message); }

std::string Outbox::Envelope(const OutboxMail& mail) {
  std::string bytes;
  // Base64 turns 3 bytes into 4, so a draft of 3000 bytes reserves 4256. This is only a first
  // guess; longer address lines make the string grow.
  bytes.reserve(mail.draft.size() * 4 / 3 + 256);
  bytes.append(kServer).append(std::to_string(mail.port)).append(" ").append(mail.host).append("\r\n");
  bytes.append(kSender).append(mail.sender).append("\r\n");
  for (const std::string& recipient : mail.recipients)
    bytes.append(kRecipient).append(recipient).append("\r\n");
  bytes.append(kDraft).append(Base64(mail.draft)).append("\r\n");
  return bytes;
}

status_t Outbox::Decode(const std::string& bytes, OutboxMail* mail) {
  OutboxMail read;
  bool server = false, sender = false, draft = false;
  size_t at = 0;
  // Envelope lines may come in any order; the first line without the prefix starts the message.
  // `at` never passes the end of `bytes`, so substr cannot throw.
  for (size_t end; std::string_view(bytes).substr(at, kEnvelopePrefix.size()) == kEnvelopePrefix;
       at = end + 2) {
    end = bytes.find("\r\n", at);
    if (end == std::string::npos) return B_BAD_DATA;
    const std::string_view line = std::string_view(bytes).substr(at, end - at);
    std::string value;
    bool* seen = nullptr;  // of a line that may come once
    bool good = true;
    if (TakeValue(line, kServer, &value)) seen = &server, good = ReadServer(value, &read);
    else if (TakeValue(line, kSender, &value)) seen = &sender, read.sender = value;
    else if (TakeValue(line, kDraft, &value)) seen = &draft, good = FromBase64(value, &read.draft);
    else if (TakeValue(line, kRecipient, &value)) read.recipients.push_back(value);
    else return B_BAD_DATA;
    // A second server, sender or draft line is refused, while recipient lines may repeat.
    if (!good || (seen && *seen)) return B_BAD_DATA;
    if (seen) *seen = true;
  }
  // The sender line must be there even when its value is empty, so a null path differs from a
  // damaged envelope.
  if (!server || !sender || !draft || read.recipients.empty() || at >= bytes.size()) return B_BAD_DATA;
  read.message = bytes.substr(at);
  *mail = std::move(read);
  return B_OK;
}
