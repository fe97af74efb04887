// SPDX-License-Identifier: MIT
// The header block of a message (RFC 5322 2.2 and 3.6), field by field.
// Every value stays one logical line (a CR or LF in it becomes a space);
// text that is not plain ASCII becomes RFC 2047 encoded-words in the
// message's character set; and each line is folded before a space so that
// it stays within 78 columns wherever the value has room to break. No line
// passes 998 octets (RFC 5322 2.1.1): text that would need a longer one
// goes as encoded-words, which fold anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/support/SupportDefs.h"

class Mailbox;

class HeaderWriter {
 public:
  // encoding: the row of the character-set tables (delivery/Encodings.h)
  // whose set the encoded-words carry; a row outside the tables is taken
  // as UTF-8.
  explicit HeaderWriter(int32 encoding);

  // A field whose value is plain ASCII, written as given.
  void AddField(const char* name, std::string_view value);
  // An unstructured field (Subject) from UTF-8 text: as given when it is
  // plain printable ASCII that no reader would take for an encoded-word
  // and that folds into lines of at most 998 octets, else one run of
  // encoded-words.
  void AddText(const char* name, std::string_view utf8);
  // An address field from the UTF-8 text of a form field: its mailboxes
  // (several separated by commas when `several`, else the whole text as
  // one), each as Mailbox::HeaderText writes it, joined by ", ", with each
  // display name that is not plain ASCII as encoded-words. When that would
  // give a line over 998 octets, each mailbox too long for a line has its
  // display name as encoded-words too (and loses the comment after its
  // address). An address itself is never folded: Mailbox refuses one that
  // no line could hold.
  void AddAddresses(const char* name, std::string_view utf8, bool several);

  // The fields added so far, each line ending in CR LF, then the empty
  // line that ends the block.
  std::string Block() const { return fBlock + "\r\n"; }

 private:
  // The value of an address field (see AddAddresses), with the display
  // names of mailboxes too long for a line as encoded-words when
  // fitLines.
  std::string AddressList(const char* name, const std::vector<Mailbox>& mailboxes, bool fitLines) const;
  std::string EncodedWords(std::string_view utf8, size_t firstRoom) const;

  int32 fEncoding;
  std::string fBlock;
};
