// SPDX-License-Identifier: MIT
// The bytes of a message as the DATA command carries it (RFC 5321 4.5.2,
// 4.1.1.4): the header block as given; then the body, every line end of
// which (LF, CR LF or a bare CR) goes out as CR LF, in quoted-printable
// when asked (RFC 2045 6.7); one more dot on every line that begins with
// one; and the end-of-data marker: "." CR LF after a body that ends with
// a line end, else CR LF "." CR LF, whose CR LF ends the body's last line
// (also after an empty body, which so keeps one empty line).
//
// The bytes come in pieces of bounded size, made from the body in one
// pass as they are asked for, so a large message is never copied whole.
// A body kept in a file (the outbox's) is read from it a window at a time
// as the pieces are asked for, so it is never held whole either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

class BFile;

class DataStream {
 public:
  // About the most bytes one piece holds (a piece may pass it by the few
  // bytes of one encoded character and a line end, or by the header).
  static constexpr size_t kPieceSize = 64 * 1024;

  // header: whole lines ending in CR LF, the last of them empty; body:
  // the text. The caller keeps both while the stream is used.
  DataStream(std::string_view header, std::string_view body, bool quotedPrintable);
  // The body is the rest of `file` from its current position, read as
  // the pieces are asked for, and plain (a stored body: its lines ended
  // already, so only dots are added). The caller keeps the file open
  // while the stream is used.
  DataStream(std::string_view header, BFile* file);
  DataStream(const DataStream&) = delete;
  DataStream& operator=(const DataStream&) = delete;

  // The next piece, never empty while bytes remain; empty after the
  // piece that held the marker. Valid until the next call. Also empty,
  // without the marker, once the file cannot be read (Failure()).
  std::string_view Next();
  // B_OK, or the error that stopped the reading of the body's file: the
  // message is then cut short and must not be ended.
  status_t Failure() const { return fFailure; }

  // The octets of the message as RFC 1870 counts them for SIZE, which are
  // those the server stores: the header and the body as they go out,
  // every line ended by CR LF, without the dots added for transparency
  // and the marker's dot line. Makes the stream once, so it costs a pass
  // over the body.
  static uint64 Octets(std::string_view header, std::string_view body, bool quotedPrintable);

  // The message as the server stores it: those same octets, whole in one
  // string (the header, then the body as it goes out, every line ended by
  // CR LF, without the dots added for transparency and the marker's dot
  // line). Its size is Octets().
  static std::string Stored(std::string_view header, std::string_view body, bool quotedPrintable);

  // True when body must go as quoted-printable to be 7-bit clean: it has a
  // byte above 127 or a line over 998 bytes (RFC 5322 2.1.1, RFC 2045 2.7).
  static bool NeedsQuotedPrintable(std::string_view body);

 private:
  // Brings the next window of the file; false at its end or on an error.
  bool Refill();
  // No byte of the body left to read.
  bool Exhausted() const;
  // Position of the first line end character at or after fAt, or fEnd.
  const char* LineEnd() const;
  // Moves fAt past the line end at it and starts a new line.
  void TakeLineEnd();
  void FillPlain();
  void FillQuotedPrintable();
  void PutEncoded(const char* bytes, size_t length);

  // Appends the marker, shortened after a body that ended its last line.
  void PutEndOfData();
  void PutStuffingDot();

  const char* fAt;
  const char* fEnd;
  bool fQuotedPrintable;
  bool fLineStart = true;  // no byte of the current wire line out yet
  size_t fColumn = 0;      // bytes of the current quoted-printable line
  bool fStarted = false;
  bool fDone = false;
  bool fStuffing = true;   // false: no dot added for transparency (Stored)
  uint64 fStuffed = 0;     // dots added for transparency, so far
  uint64 fTotal = 0;       // bytes of every piece so far
  bool fEndsLine = false;  // the body's last byte is a line end character
  BFile* fFile = nullptr;
  bool fFileEnded = false;
  bool fHeldCr = false;  // a window's last CR, kept for the next: its LF may follow
  status_t fFailure = B_OK;
  std::string fWindow;
  std::string fPiece;
};
