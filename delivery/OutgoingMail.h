// SPDX-License-Identifier: MIT
// One mail as it leaves: the envelope taken from the form's From, To, Cc
// and Bcc fields (RFC 5321 4.1.2), the texts in the chosen character set,
// and the header block that names that set (RFC 5322 3.6, RFC 2045). Bcc
// goes into the envelope only, never into the header (RFC 5322 3.6.3).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "delivery/Attachment.h"
#include "delivery/MessageStamp.h"
#include "platform/support/BString.h"
#include "platform/support/SupportDefs.h"

class OutgoingMail {
 public:
  enum Problem {
    kNoProblem,
    kNoRecipient,  // To, Cc and Bcc hold no address
    kBadAddress,   // From or a mailbox of To, Cc or Bcc is malformed (see
                   // Mailbox), or one of theirs has no address beside
                   // others that do
  };

  // from, to, subject, body, cc, bcc: the form's texts as typed (UTF-8;
  // the caller keeps body while the mail is used). encoding: the row of
  // the character-set tables; a row outside them sends the texts as typed,
  // declared as UTF-8.
  OutgoingMail(const char* from, const char* to, const char* subject, const char* body, int32 encoding,
               const char* cc = "", const char* bcc = "");

  // What keeps the mail from being sent before any byte goes out.
  Problem EnvelopeProblem() const { return fProblem; }
  // The address for MAIL FROM: "" when From is blank (the null path).
  const std::string& Sender() const { return fSender; }
  // The addresses for RCPT TO: those of To, then Cc, then Bcc, in the
  // order typed, each once.
  const std::vector<std::string>& Recipients() const { return fRecipients; }

  // How many characters of the texts of the header and the body (From,
  // To, Cc, Subject, the text) the chosen set cannot write;
  // each would go out as a substitute byte.
  int32 Unconvertible() const { return fUnconvertible; }
  // The row the mail goes out in.
  int32 Encoding() const { return fEncoding; }
  // Sends every text as typed, with charset=UTF-8, whatever the row was.
  void SendAsUtf8();

  // Files that go after the text, each as its own part, in this order.
  void Attach(std::vector<Attachment> files);
  // Why the first attached file that cannot be read now cannot be, in
  // words (Attachment::Problem); "" when every one can.
  std::string UnreadableAttachment() const;
  // The bytes the attachments' parts will take (Attachment::PartOctets),
  // for a bound on the message before its files are read.
  uint64 AttachedOctets() const;

  // The header block: Date, From, To (left out while To is blank: a mail
  // to Bcc alone), Cc (only when it is not blank), Subject, Message-ID
  // (its domain that of the From address, else the HELO name),
  // MIME-Version, Content-Type and Content-Transfer-Encoding, then the
  // empty line. No Bcc field. With attachments the Content-Type is
  // multipart/mixed, its boundary made of the stamp's unique part, and
  // the text's type and transfer encoding go to the first part.
  std::string Header(const MessageStamp& stamp) const;
  // Puts the whole message as the server stores it (DataStream::Stored):
  // the Header of stamp, then the body as it travels; with attachments,
  // the text as the first part and then each file's part
  // (Attachment::WritePart), the files read and encoded now, piece by
  // piece, so that none is ever held whole. B_OK, or the first error: the
  // sink's, or a file's, with `*failure` then naming the file and the
  // reason; the sink may then have taken part of the message.
  status_t Write(const MessageStamp& stamp, const Maildir::Sink& put, std::string* failure) const;
  // The same message whole in `*message`, for a mail known to be small.
  // False, with `*failure` naming the file and the reason and `*message`
  // unchanged, when one cannot be read.
  bool Stored(const MessageStamp& stamp, std::string* message, std::string* failure) const;
  // The body in the mail's character set, and how it must travel (for the
  // text alone: without attachments it is the whole body).
  std::string_view Body() const;
  bool QuotedPrintable() const { return fQuotedPrintable; }

 private:
  void ReadEnvelope();
  // Adds the recipients of one address field; false when a mailbox of it
  // is malformed, `*addressless` set when one has no address.
  bool ReadRecipients(std::string_view field, bool* addressless);
  void Convert();
  std::string MessageIdDomain() const;
  std::string Boundary(const MessageStamp& stamp) const;
  // The text's own Content-Type and Content-Transfer-Encoding lines.
  std::string TextFields() const;

  std::string fFrom, fTo, fSubject, fCc, fBcc;
  std::string_view fBody;  // measured once: the text may be large
  int32 fEncoding;
  Problem fProblem = kNoProblem;
  std::string fSender;
  std::vector<std::string> fRecipients;
  int32 fUnconvertible = 0;
  BString fConvertedBody;
  bool fQuotedPrintable = false;
  std::vector<Attachment> fAttachments;
};
