// SPDX-License-Identifier: MIT
#include "delivery/DataStream.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "platform/storage/BFile.h"

namespace {

constexpr std::string_view kEndOfData = "\r\n.\r\n";
constexpr std::string_view kEndOfDataAfterLine = ".\r\n";
constexpr size_t kMaxLine = 998;        // RFC 5322 2.1.1, without the CR LF
constexpr size_t kMaxEncodedLine = 76;  // RFC 2045 6.7 (5), with the soft break's "="
constexpr char kHex[] = "0123456789ABCDEF";

const char* Find(const char* from, const char* end, char wanted) {
  const void* found = memchr(from, wanted, size_t(end - from));
  return found ? static_cast<const char*>(found) : end;
}

bool HasHighBit(const char* from, const char* end) {
  uint64_t high = 0;
  for (; end - from >= 8; from += 8) {
    uint64_t word;
    memcpy(&word, from, sizeof word);
    high |= word;
  }
  for (; from < end; from++) high |= static_cast<unsigned char>(*from);
  return (high & 0x8080808080808080u) != 0;
}

// RFC 2045 6.7 (2): printable ASCII but "=" stands for itself.
bool IsLiteral(unsigned char c) { return (c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t'; }

}  // namespace

DataStream::DataStream(std::string_view header, std::string_view body, bool quotedPrintable)
    : fAt(body.data()),
      fEnd(body.data() + body.size()),
      fQuotedPrintable(quotedPrintable),
      fEndsLine(!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
  fPiece.reserve(kPieceSize + 16 + header.size());
  fPiece.assign(header);
}

DataStream::DataStream(std::string_view header, BFile* file)
    : fAt(nullptr), fEnd(nullptr), fQuotedPrintable(false), fFile(file), fWindow(kPieceSize + 1, '\0') {
  assert(file != nullptr);
  fPiece.reserve(kPieceSize + 16 + header.size());
  fPiece.assign(header);
}

// A CR that ends a window may be the first half of a CR LF: it is kept
// back for the next window, so a line end never splits.
bool DataStream::Refill() {
  if (fFile == nullptr || fFileEnded) return false;
  size_t size = 0;
  if (fHeldCr) fWindow[size++] = '\r';
  fHeldCr = false;
  const ssize_t got = fFile->ReadFull(fWindow.data() + size, fWindow.size() - size);
  if (got < 0) {
    fFailure = status_t(got);
    fFileEnded = true;
    return false;
  }
  size += size_t(got);
  fFileEnded = size < fWindow.size();
  if (!fFileEnded && fWindow[size - 1] == '\r') {
    fHeldCr = true;
    size--;
  }
  fAt = fWindow.data();
  fEnd = fAt + size;
  if (size > 0) fEndsLine = fEnd[-1] == '\n' || fEnd[-1] == '\r';
  return size > 0;
}

bool DataStream::Exhausted() const { return fAt == fEnd && (fFile == nullptr || fFileEnded); }

// One pass, line by line, so each line is still in the cache when its
// high bits are looked at, eight bytes at a time.
bool DataStream::NeedsQuotedPrintable(std::string_view body) {
  const char* const end = body.data() + body.size();
  for (const char* at = body.data(); at < end;) {
    const char* lf = Find(at, end, '\n');
    if (HasHighBit(at, lf)) return true;
    // A line of LF's making may hold bare CRs that end shorter lines.
    for (const char* line = at; size_t(lf - line) > kMaxLine;) {
      const char* cr = Find(line, lf, '\r');
      if (size_t(cr - line) > kMaxLine) return true;
      line = cr + 1;
    }
    at = lf + 1;
  }
  return false;
}

std::string_view DataStream::Next() {
  if (fDone) return {};
  if (fStarted) fPiece.clear();  // the first piece begins with the header
  fStarted = true;
  do {
    if (fQuotedPrintable) FillQuotedPrintable();
    else FillPlain();
  } while (fPiece.size() < kPieceSize && fAt == fEnd && Refill());
  if (fFailure != B_OK) {
    fDone = true;
    return {};
  }
  // The marker goes in the same piece as the end of the text, so that it
  // leaves in the same write (no wait for the peer's delayed ACK).
  if (Exhausted()) PutEndOfData();
  fTotal += fPiece.size();
  return fPiece;
}

// The marker's CR LF would end a line the body has ended already, adding
// an empty line the user never wrote (RFC 5321 4.1.1.4: the CR LF that
// ends the last line is part of the marker).
void DataStream::PutEndOfData() {
  const std::string_view marker = fEndsLine ? kEndOfDataAfterLine : kEndOfData;
  fPiece += marker;
  fDone = true;
}

void DataStream::PutStuffingDot() {
  if (!fStuffing) return;
  fPiece += '.';
  fStuffed++;
}

uint64 DataStream::Octets(std::string_view header, std::string_view body, bool quotedPrintable) {
  DataStream stream(header, body, quotedPrintable);
  while (!stream.Next().empty()) {}
  return stream.fTotal - stream.fStuffed - kEndOfDataAfterLine.size();
}

// Every line is ended before the marker, whose dot line is then the
// last three bytes.
std::string DataStream::Stored(std::string_view header, std::string_view body, bool quotedPrintable) {
  DataStream stream(header, body, quotedPrintable);
  stream.fStuffing = false;
  std::string stored;
  for (std::string_view piece = stream.Next(); !piece.empty(); piece = stream.Next()) stored += piece;
  stored.resize(stored.size() - kEndOfDataAfterLine.size());
  return stored;
}

const char* DataStream::LineEnd() const {
  const char* lf = Find(fAt, fEnd, '\n');
  return Find(fAt, lf, '\r');
}

void DataStream::TakeLineEnd() {
  fAt += fAt[0] == '\r' && fAt + 1 < fEnd && fAt[1] == '\n' ? 2 : 1;
  fPiece += "\r\n";
  fLineStart = true;
  fColumn = 0;
}

void DataStream::FillPlain() {
  while (fAt < fEnd && fPiece.size() < kPieceSize) {
    if (fLineStart && *fAt == '.') PutStuffingDot();
    const char* stop = LineEnd();
    const size_t length = std::min(size_t(stop - fAt), kPieceSize - fPiece.size());
    fPiece.append(fAt, length);
    fAt += length;
    fLineStart = false;
    if (fAt == stop && stop < fEnd) TakeLineEnd();
  }
}

void DataStream::FillQuotedPrintable() {
  while (fAt < fEnd && fPiece.size() < kPieceSize) {
    const char* stop = LineEnd();
    for (; fAt < stop && fPiece.size() < kPieceSize; fAt++) {
      const unsigned char c = static_cast<unsigned char>(*fAt);
      // A blank that ends a line would be lost by the reader (6.7 (3)).
      const bool last = fAt + 1 == stop;
      if (IsLiteral(c) && !(last && (c == ' ' || c == '\t'))) {
        PutEncoded(fAt, 1);
      } else {
        const char escaped[3] = {'=', kHex[c >> 4], kHex[c & 15]};
        PutEncoded(escaped, 3);
      }
    }
    if (fAt == stop && stop < fEnd) TakeLineEnd();
  }
}

// One character's encoded bytes, after a soft line break ("=" CR LF) when
// the line would otherwise pass 76 characters.
void DataStream::PutEncoded(const char* bytes, size_t length) {
  if (fColumn + length > kMaxEncodedLine - 1) {
    fPiece += "=\r\n";
    fLineStart = true;
    fColumn = 0;
  }
  if (fLineStart && bytes[0] == '.') PutStuffingDot();
  fPiece.append(bytes, length);
  fColumn += length;
  fLineStart = false;
}
