// SPDX-License-Identifier: MIT
// The copies of what was sent: the maildir "velmo/sent" below the XDG data
// home (by default ~/.local/share/velmo/sent), one message in its new
// folder for each mail the server took, holding the bytes the server
// stored (DataStream::Stored), so that mutt or any other maildir reader
// opens it as the recipient's copy.
//
// The envelope each went with (whom it was sent to: Bcc recipients appear
// in no header) is kept in a file of the message's name in the folder
// "velmo/envelopes" beside the maildir, in the words of the SMTP
// commands that gave it:
//
//   MAIL FROM:<me@example.org>
//   RCPT TO:<you@example.net>
//   RCPT TO:<hidden@example.org>
//
// Outside the maildir no maildir reader takes it for a message (mutt and
// Dovecot read only tmp, new and cur of one; notmuch reads every file
// below its root, and these lines are no header). The name is the one the
// message was delivered under; a reader that moves the message into cur
// keeps it before the ":2," of its flags.
//
// The maildir and each of its levels below the data home must be real
// folders of the user's own, as a StateFolder checks them: while one is a
// link, another user's or writable by others, nothing is written there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Maildir.h"
#include "platform/storage/StateFolder.h"
#include "platform/support/SupportDefs.h"

class BFile;

class SentFolder {
 public:
  // The folder as the environment names it now. Nothing is touched on
  // disk.
  SentFolder();

  const std::string& Path() const { return fRoot.Path(); }

  // Makes the maildir where missing (mode 0700) and delivers `message`
  // into it whole, flushed to the disk, then the envelope file of
  // `sender` ("" for the null path) and `recipients` (the addresses of
  // RCPT TO, in order). B_OK once both are there; otherwise the error,
  // nothing is left in the maildir, and `*why` (not null) says
  // in words what stood in the way, naming the folder with "~" for the
  // home ("~/.local/share/velmo is not a folder of your own",
  // "~/.local/share/velmo/sent: permission denied").
  status_t Keep(std::string_view message, const std::string& sender,
                const std::vector<std::string>& recipients, std::string* why) const;
  // As Keep above, for a message whose header block is `header` and whose
  // body is the rest of `body` from its current position (the outbox's
  // file, OutboxMail::OpenBody; the caller keeps it open): copied into
  // the maildir a piece at a time, never held whole. A body that cannot
  // be read fails as a folder does, in its words.
  status_t Keep(const std::string& header, BFile* body, const std::string& sender,
                const std::vector<std::string>& recipients, std::string* why) const;
  // The envelope folder as the environment named it when this was made.
  const std::string& EnvelopePath() const { return fEnvelopes.Path(); }
  // The text of an envelope file (see above): one line each, ending in LF.
  static std::string EnvelopeText(const std::string& sender, const std::vector<std::string>& recipients);

 private:
  // Delivers the message `content` writes, as Keep says.
  status_t KeepContent(const Maildir::Content& content, const std::string& sender,
                       const std::vector<std::string>& recipients, std::string* why) const;
  // Makes `folder` and checks it and every level above it.
  static status_t MakeChecked(const StateFolder& folder, std::string* why);

  std::string fBase;  // the data home when the object was made
  StateFolder fRoot;
  StateFolder fEnvelopes;
};
