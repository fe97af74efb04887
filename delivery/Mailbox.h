// SPDX-License-Identifier: MIT
// One mailbox of a From or To field as the user typed it (RFC 5322 3.4):
// a bare address ("jan@example.org") or a display name with the address
// in angle brackets ("Jan Kowalski <jan@example.org>").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Mailbox {
 public:
  enum Shape {
    kAddress,    // an address, bare or in brackets
    kNoAddress,  // blank, or empty brackets
    kMalformed,  // a CR or LF anywhere, a "<" without its ">", a "<" or
                 // ">" where no bracket may stand, or an address longer
                 // than kMaxAddress
  };

  // The longest address a mailbox may hold: one that a header line of 998
  // octets (RFC 5322 2.1.1) carries whole, as "From: <address>".
  static constexpr size_t kMaxAddress = 990;

  // Reads one mailbox from text (the caller keeps it).
  explicit Mailbox(std::string_view text);

  // The mailboxes of a field that lists several, separated by commas
  // ("a@x.org, Bo <b@y.org>"), in order. A comma inside a quoted display
  // name or inside the brackets does not separate. Blank elements (an
  // empty field, a trailing comma) give no mailbox.
  static std::vector<Mailbox> List(std::string_view field);

  Shape Kind() const { return fShape; }
  // The element as typed, without the blanks around it.
  const std::string& Text() const { return fText; }
  // The display name before "<", without the blanks around it and, when
  // it is one quoted string, without its quotes and backslash escapes;
  // empty for a bare address.
  const std::string& Name() const { return fName; }
  // What goes into the envelope: the text inside the brackets, else the
  // whole text. Empty unless Kind() is kAddress.
  const std::string& Address() const { return fAddress; }
  bool Bracketed() const { return fBracketed; }
  // The element as a header writes it: as typed, except that a display
  // name holding, outside quotes, a sign that no name may hold bare ("@",
  // ":", ",", ";", "<", ">", "[", "]" or a backslash; RFC 5322 3.2.3) is
  // written as one quoted string, so that no reader takes a part of it
  // for an address.
  std::string HeaderText() const;

  // text as one quoted string: in quotes, with a backslash before each
  // quote and backslash of its own (RFC 5322 3.2.4).
  static std::string Quoted(std::string_view text);

 private:
  void ReadBracketed(size_t open);
  void Judge();

  std::string fText;
  std::string fName;
  std::string fAddress;
  size_t fOpen = std::string::npos;  // where the "<" stands in fText
  bool fBracketed = false;
  Shape fShape = kNoAddress;
};
