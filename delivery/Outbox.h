// SPDX-License-Identifier: MIT
// The outbox: every mail is written here, whole and flushed to the disk,
// before its first byte goes out, and leaves only once the server has
// taken it (the 250 to the end of its data), so that no kill, crash or
// power cut between the two loses it. The next start sends what it holds.
//
// It is a maildir (Maildir) at $XDG_STATE_HOME/velmo/outbox: folders 0700,
// files 0600; while a level of it (velmo, outbox, tmp, new) is not a real
// folder of the user's own (StateFolder::Check), nothing is written, read
// or removed there. One file in new per mail: first the envelope, in lines
// of our own, then the message as the server stores it (DataStream::Stored:
// its Date and Message-ID fixed when it was written, so a later send sends
// the very same bytes):
//
//   X-Velmo-Server: 2525 smtp.example.org      port, then the host as typed
//   X-Velmo-Sender: me@example.org             MAIL FROM; empty: null path
//   X-Velmo-Recipient: you@example.org         RCPT TO, one line each
//   X-Velmo-Draft: <base64>                    the form's draft file
//   Date: ...                                  the message from here on
//
// The envelope lines are never sent. A file is read back only well
// formed; any other is left where it is. Only its envelope and the
// message's header block are read into memory (at most kMaxHeadBytes);
// the body stays on the disk and is read as it is sent, a piece at a
// time, so a mail of any size the disk holds can wait here.
//
// A mail that waits carries, once a try has failed, the reason in words
// (kFailureAttribute).
//
// A mail being sent is locked (flock) by its sender from the moment its
// file is made, so a start that finds a locked file leaves it to the
// process at work on it; a process that ends, however it ends, lets its
// locks go.
#pragma once

#include <string>
#include <vector>

#include "delivery/DeliveryJob.h"
#include "platform/storage/Maildir.h"
#include "platform/storage/StateFolder.h"
#include "platform/support/SupportDefs.h"

// One mail of the outbox.
struct OutboxMail {
  std::string host;  // the server's name or numeric address
  uint16 port = 0;
  std::string sender;                   // the bare address, "" for the null path
  std::vector<std::string> recipients;  // in order
  // The bytes of the form's draft file (DraftStore::Encode), written back
  // as a draft when the mail cannot be sent; may be empty.
  std::string draft;
  // The header block, then the body, as DataStream::Stored makes them:
  // the whole message given to Put, or read by Decode. Read back by Take
  // and Look (or given by Put), the header block alone (its empty line
  // last); the body is then in `file`.
  std::string message;
  // Read back by Take and Look (or given by Put): the path of the mail's
  // file, where its body begins (the byte after the header block) and its
  // size in bytes. "" and 0 for a mail whose message is whole in
  // `message`. (Initialised here, as the two below, so that a brace list
  // of the fields above stays complete.)
  std::string file{};
  uint64 bodyAt = 0;
  uint64 bodySize = 0;

  // Opens `*body` on the mail's file, at the start of its body, for
  // JobMessage and SentFolder; B_OK, or BFile's error (B_ENTRY_NOT_FOUND
  // when the file has gone). B_BAD_VALUE for a mail without a file.
  status_t OpenBody(BFile* body) const;
  // The message as the job sends it: views into `message`, valid while
  // this mail lives unchanged; for a mail read back, with the body read
  // from `body` (opened by OpenBody, kept open by the caller while the
  // job runs).
  DeliveryJob::Message JobMessage(BFile* body = nullptr) const;
};

class Outbox {
 public:
  // The most bytes of a file read into memory: its envelope (with the
  // draft in base64) and the message's header block. A file whose header
  // block does not end within them is no outbox mail.
  static constexpr size_t kMaxHeadBytes = 16 * 1024 * 1024;

  // A file of the outbox that this process holds locked; closed (and the
  // lock let go) when it goes. Empty when it holds none.
  class Held {
   public:
    Held() = default;
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool IsEmpty() const { return fLock < 0; }
    const std::string& Name() const { return fName; }
    // Lets the lock go, leaving the mail in the outbox for whoever takes
    // it next; empty afterwards.
    void LetGo() { Set("", -1); }

   private:
    friend class Outbox;
    void Set(std::string name, int lock);
    std::string fName;
    int fLock = -1;
  };

  // The outbox as the environment names it now. Nothing is touched on disk.
  Outbox();

  const std::string& Folder() const { return fRoot; }

  // The extended attribute (a BNode attribute, "user.velmo.failure" on
  // disk) that holds, in words, why the last try of a waiting mail failed;
  // absent before its first try. Its time queued is the file's
  // modification time, which no try changes.
  static constexpr char kFailureAttribute[] = "velmo.failure";

  // Writes `mail` into new (making the folders where missing), locked in
  // `*held`: the file flushed to the disk, renamed into new, and new
  // flushed, and nothing else waits for the disk. B_OK once file and
  // folder entry are on the disk; else the first error (B_DEVICE_FULL,
  // B_PERMISSION_DENIED, those of StateFolder::Check, B_BAD_VALUE for an
  // envelope value holding a line end, B_BAD_DATA for a message whose
  // header block does not end within kMaxHeadBytes), and then nothing is
  // left in tmp or new.
  status_t Put(const OutboxMail& mail, Held* held) const;
  // As Put, with the message written by `message` in pieces after the
  // envelope (`mail.message` is not used), so that it is never held whole;
  // its error fails the put, and nothing is left in tmp or new. With
  // `stored` (may be null), after B_OK it holds the mail as Take would
  // read it back: the envelope, the header block and where the body is.
  status_t Put(const OutboxMail& mail, const Maildir::Content& message, Held* held,
               OutboxMail* stored = nullptr) const;
  // The bytes free for this user on the disk that holds the outbox (or
  // would hold it: the nearest folder of its path that is there), or
  // UINT64_MAX when that cannot be told (a put then meets the disk's own
  // end, B_DEVICE_FULL).
  uint64 FreeBytes() const;
  // Removes the held mail from new, flushes the folder, and lets it go.
  // B_OK also when the file was gone already; `held` is empty afterwards.
  status_t Remove(Held* held) const;
  // Removes the held mail from new at once, and no more: it is gone for
  // every reader and every later start (but one after a power cut), and
  // `held` keeps the removed file's lock until it is let go (LetGo, or its
  // end), when the file system frees the file, which may wait for the
  // disk. Then Flush makes the removal last through a power cut too.
  status_t Drop(Held* held) const;
  // Flushes new, so that every mail dropped before stays gone after a
  // power cut. B_OK or the error of the flush.
  status_t Flush() const;
  // Records `words` as the held mail's last failure (kFailureAttribute).
  // B_OK, or the error of the file system, which may keep no attributes:
  // the mail waits all the same.
  status_t NoteFailure(const Held& held, const std::string& words) const;

  // The names of the mails in new, in the order they were put (oldest
  // first).
  std::vector<std::string> Names() const;
  // Locks the mail `name` into `*held` and reads its envelope and header
  // into `*mail` (see OutboxMail::message). B_WOULD_BLOCK
  // while another process holds it, B_ENTRY_NOT_FOUND when it has gone,
  // B_BAD_DATA for a file that is no outbox mail of ours; `*held` is then
  // empty.
  status_t Take(const std::string& name, Held* held, OutboxMail* mail) const;
  // The mails in new with their modification times (when they were
  // queued) and sizes, in no order.
  std::vector<StateFolder::Entry> Entries() const;
  // Reads the mail `name` as Take does into `*mail` without locking it: a look that
  // never stands in a sender's way. The errors of Take but B_WOULD_BLOCK.
  status_t Look(const std::string& name, OutboxMail* mail) const;
  // Removes from tmp the files that no process holds: a write that a kill
  // or a crash cut short.
  void ClearDebris() const;

  // The file's bytes for `mail`, and back; Decode returns B_BAD_DATA (and
  // leaves `*mail` unchanged) for bytes that are no outbox mail.
  static std::string Encode(const OutboxMail& mail);
  // The envelope lines alone, which Encode puts before the message.
  static std::string Envelope(const OutboxMail& mail);
  static status_t Decode(const std::string& bytes, OutboxMail* mail);

 private:
  status_t CheckFolders() const;
  // Reads the envelope and header of the file `name` in new into `*mail`.
  status_t ReadHead(const std::string& name, OutboxMail* mail) const;

  std::string fRoot;
};
