// SPDX-License-Identifier: MIT
#include "delivery/OutgoingMail.h"

#include <algorithm>
#include <cstring>

#include "delivery/DataStream.h"
#include "delivery/Encodings.h"
#include "delivery/HeaderWriter.h"
#include "delivery/Mailbox.h"
#include "delivery/VelmoConnection.h"

namespace {

// Characters of text that the set of conversion lacks.
int32 LostCharacters(uint32 conversion, const char* text) {
  // Only the count matters here. The header fields are encoded later by HeaderWriter from the
  // original UTF-8, so the converted text is dropped.
  BString ignored;
  return TextConvert(conversion, text, &ignored);
}

// How every boundary of a multipart body begins.
constexpr std::string_view kBoundaryStart = "=_";

// The longest name the domain system holds, as text (RFC 1035 2.3.4).
constexpr size_t kMaxDomain = 253;

// A domain fit for the right side of a Message-ID: dot-separated letters,
// digits and hyphens (RFC 5322 3.6.4, RFC 1035 2.3.1), no longer than a
// domain may be, so that the field stays one short line.
bool IsPlainDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > kMaxDomain || domain.front() == '.' || domain.back() == '.')
    return false;
  for (const char c : domain)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
      return false;
  return domain.find("..") == std::string_view::npos;
}

}  // namespace

OutgoingMail::OutgoingMail(const char* from, const char* to, const char* subject, const char* body,
                           int32 encoding, const char* cc, const char* bcc)
    : fFrom(from),
      fTo(to),
      fSubject(subject),
      fCc(cc),
      fBcc(bcc),
      fBody(body),
      fEncoding(encoding >= 0 && encoding < kEncodingCount ? encoding : kNoConversionIndex) {
  ReadEnvelope();
  Convert();
}

// A blank From is the null path; a mailbox without an address ("Bo <>")
// is refused rather than left out, unless there is no recipient at all.
void OutgoingMail::ReadEnvelope() {
  const Mailbox sender(fFrom);
  fSender = sender.Address();
  bool malformed = sender.Kind() == Mailbox::kMalformed, addressless = false;
  for (const std::string* field : {&fTo, &fCc, &fBcc}) malformed |= !ReadRecipients(*field, &addressless);
  if (malformed) fProblem = kBadAddress;
  else if (fRecipients.empty()) fProblem = kNoRecipient;
  else if (addressless) fProblem = kBadAddress;
}

// An address named twice (in To and in Cc, say) is one recipient.
bool OutgoingMail::ReadRecipients(std::string_view field, bool* addressless) {
  bool wellFormed = true;
  for (const Mailbox& mailbox : Mailbox::List(field)) {
    if (mailbox.Kind() == Mailbox::kAddress &&
        std::find(fRecipients.begin(), fRecipients.end(), mailbox.Address()) == fRecipients.end())
      fRecipients.push_back(mailbox.Address());
    wellFormed &= mailbox.Kind() != Mailbox::kMalformed;
    *addressless |= mailbox.Kind() == Mailbox::kNoAddress;
  }
  return wellFormed;
}

void OutgoingMail::Convert() {
  fConvertedBody = BString();
  fUnconvertible = 0;
  if (fEncoding != kNoConversionIndex) {
    const uint32 conversion = EncodingTab[fEncoding];
    fUnconvertible = LostCharacters(conversion, fFrom.c_str()) + LostCharacters(conversion, fTo.c_str()) +
                     LostCharacters(conversion, fCc.c_str()) + LostCharacters(conversion, fSubject.c_str()) +
                     TextConvert(conversion, fBody.data(), &fConvertedBody);
  }
  // A boundary begins with "=_", which quoted-printable never writes.
  fQuotedPrintable = DataStream::NeedsQuotedPrintable(Body()) ||
                     (!fAttachments.empty() && Body().find(kBoundaryStart) != std::string_view::npos);
}

void OutgoingMail::Attach(std::vector<Attachment> files) {
  fAttachments = std::move(files);
  Convert();
}

std::string OutgoingMail::UnreadableAttachment() const {
  for (const Attachment& file : fAttachments)
    if (std::string problem = file.Problem(); !problem.empty()) return problem;
  return "";
}

uint64 OutgoingMail::AttachedOctets() const {
  uint64 octets = 0;
  for (const Attachment& file : fAttachments) octets += file.PartOctets();
  return octets;
}

void OutgoingMail::SendAsUtf8() {
  fEncoding = kNoConversionIndex;
  Convert();
}

// The view points into the caller's text or into fConvertedBody, so one taken before SendAsUtf8()
// must not be used after it.
std::string_view OutgoingMail::Body() const {
  if (fEncoding == kNoConversionIndex) return fBody;
  return std::string_view(fConvertedBody.String(), size_t(fConvertedBody.Length()));
}

std::string OutgoingMail::MessageIdDomain() const {
  // The last "@" is the separator, since a quoted local part may hold one too. A blank sender has
  // none, and its empty domain falls back to kClientName.
  const size_t at = fSender.rfind('@');
  const std::string domain = at == std::string::npos ? "" : fSender.substr(at + 1);
  return IsPlainDomain(domain) ? domain : VelmoConnection::kClientName;
}

std::string OutgoingMail::Header(const MessageStamp& stamp) const {
  HeaderWriter header(fEncoding);
  header.AddField("Date", stamp.DateText());
  header.AddAddresses("From", fFrom, false);
  if (!Mailbox::List(fTo).empty()) header.AddAddresses("To", fTo, true);
  if (!Mailbox::List(fCc).empty()) header.AddAddresses("Cc", fCc, true);
  header.AddText("Subject", fSubject);
  header.AddField("Message-ID", "<" + stamp.Unique() + "@" + MessageIdDomain() + ">");
  header.AddField("MIME-Version", "1.0");
  if (!fAttachments.empty()) {
    header.AddField("Content-Type", "multipart/mixed; boundary=\"" + Boundary(stamp) + "\"");
    return header.Block();
  }
  header.AddField("Content-Type", std::string("text/plain; charset=") + EncodingMimeName[fEncoding]);
  header.AddField("Content-Transfer-Encoding", fQuotedPrintable ? "quoted-printable" : "7bit");
  return header.Block();
}

std::string OutgoingMail::Boundary(const MessageStamp& stamp) const {
  return std::string(kBoundaryStart) + stamp.Unique();
}

std::string OutgoingMail::TextFields() const {
  return std::string("Content-Type: text/plain; charset=") + EncodingMimeName[fEncoding] +
         "\r\nContent-Transfer-Encoding: " + (fQuotedPrintable ? "quoted-printable" : "7bit") + "\r\n\r\n";
}

// The CR LF before each delimiter belongs to it (RFC 2046 5.1.1), so a
// text that ends with a line end gets one more to keep it.
status_t OutgoingMail::Write(const MessageStamp& stamp, const Maildir::Sink& put,
                             std::string* failure) const {
  const std::string header = Header(stamp);
  if (fAttachments.empty()) return put(DataStream::Stored(header, Body(), fQuotedPrintable));
  const std::string delimiter = "--" + Boundary(stamp);
  const std::string_view text = Body();
  std::string first = DataStream::Stored(header + delimiter + "\r\n" + TextFields(), text, fQuotedPrintable);
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) first += "\r\n";
  if (const status_t status = put(first); status != B_OK) return status;
  for (const Attachment& file : fAttachments) {
    if (const status_t status = put(delimiter + "\r\n"); status != B_OK) return status;
    if (const status_t status = file.WritePart(put, failure); status != B_OK) return status;
  }
  return put(delimiter + "--\r\n");
}

bool OutgoingMail::Stored(const MessageStamp& stamp, std::string* message, std::string* failure) const {
  std::string whole;
  const Maildir::Sink append = [&whole](std::string_view bytes) {
    whole += bytes;
    return B_OK;
  };
  if (Write(stamp, append, failure) != B_OK) return false;
  *message = std::move(whole);
  return true;
}
