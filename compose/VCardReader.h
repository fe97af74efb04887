// SPDX-License-Identifier: MIT
// The contacts of one vCard file, for the recipient menu.
//
// Reads vCard 3.0 (RFC 2426) and 4.0 (RFC 6350): lines end in CRLF or LF
// and are unfolded (a line that starts with a space or a tab continues the
// one before, less that one character); a file holds any number of cards
// between BEGIN:VCARD and END:VCARD; names and parameter names are matched
// in any letter case; a property may carry a group ("item1.EMAIL");
// parameter values may be quoted; text values are unescaped (\\ \, \; \n).
//
// Each address of a card gives one item, labelled by the card's first
// nickname, else its formatted name (FN), else the address itself; where
// a card with a name holds several addresses, each item's label is
// "Name <address>", so that they can be told apart. Items
// go into a PeopleList, whose bounds hold inside one card too: the
// addresses past them are counted as left out, not kept.
// A card whose version is not 3.0 or 4.0 (a 2.1 card, whose
// quoted-printable soft line breaks are joined so that they cannot be
// taken for lines of their own), or that is broken (a line that is no
// property, no END before the next BEGIN or the end of the file), gives
// nothing; the cards around it still count.
#pragma once

#include <cstddef>
#include <string_view>

#include "compose/PeopleFolder.h"

class PeopleList;

class VCardReader {
 public:
  // Labels keep at most this many bytes (cut between characters), as a
  // person file's attributes do; a longer address is left out rather than
  // cut, since a cut address would send the mail to someone else.
  static constexpr size_t kMaxValueBytes = 255;

  // Adds to `items` the items of the cards in `bytes`, the whole content
  // of one file, in the file's order (the addresses of one card in the
  // order it lists them). Never fails: bytes that hold no good card give
  // no item. An address holding a control character, or none but blanks,
  // is no item (nor counted as left out).
  static void Read(std::string_view bytes, PeopleList* items);
};
