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
  BString ignored;
  return TextConvert(conversion, text, &ignored);
}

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
  fQuotedPrintable = DataStream::NeedsQuotedPrintable(Body());
}

void OutgoingMail::SendAsUtf8() {
  fEncoding = kNoConversionIndex;
  Convert();
}

std::string_view OutgoingMail::Body() const {
  if (fEncoding == kNoConversionIndex) return fBody;
  return std::string_view(fConvertedBody.String(), size_t(fConvertedBody.Length()));
}

std::string OutgoingMail::MessageIdDomain() const {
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
  header.AddField("Content-Type", std::string("text/plain; charset=") + EncodingMimeName[fEncoding]);
  header.AddField("Content-Transfer-Encoding", fQuotedPrintable ? "quoted-printable" : "7bit");
  return header.Block();
}

std::string OutgoingMail::Stored(const MessageStamp& stamp) const {
  return DataStream::Stored(Header(stamp), Body(), fQuotedPrintable);
}
