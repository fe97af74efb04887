// SPDX-License-Identifier: MIT
// The recipients that a drop on the compose form carries: mail links, as
// a browser drags them ("mailto:" lines of the drop's "text/uri-list",
// each split as MailLink splits a link), and the addresses of contacts, as
// an address book drags them (the cards of its "text/vcard",
// "text/x-vcard" or "text/directory", read as VCardReader reads a file).
// The subject and text of a link are left out: a drop adds recipients, it
// does not replace the mail.
#pragma once

#include "platform/support/BString.h"

class BMessage;

struct DroppedAddresses {
  // The links' addresses for To, Cc and Bcc, and the cards' (for the
  // line the recipient menu would fill), each list joined by ", ".
  BString to;
  BString cc;
  BString bcc;
  BString cards;

  bool IsEmpty() const { return to.IsEmpty() && cc.IsEmpty() && bcc.IsEmpty() && cards.IsEmpty(); }

  // The recipients of `drop` (a B_SIMPLE_DATA whose fields are the drop's
  // formats, B_MIME_TYPE data named by the format); empty for a drop that
  // holds none. Never fails.
  static DroppedAddresses Read(const BMessage* drop);
  // Appends `more` to the list `*list`, after ", " when the list holds an
  // address already; an empty `more` changes nothing.
  static void Join(BString* list, const BString& more);
};
