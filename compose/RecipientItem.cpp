// SPDX-License-Identifier: MIT
#include "compose/RecipientItem.h"

#include <cassert>

#include "common/CommandCodes.h"
#include "platform/app/BMessage.h"

// Turns a pick into a message built on the spot from the shared address list.
RecipientItem::RecipientItem(const char* label, Addresses addresses, size_t index)
    : BMenuItem(label, nullptr), fAddresses(std::move(addresses)), fIndex(index) {
  // Checks the members, because the move has left the parameter null.
  assert(fAddresses && fIndex < fAddresses->size());
}

status_t RecipientItem::Invoke(BMessage* message) {
  if (message) return BMenuItem::Invoke(message);
  BMessage choice(MSG_RECIPIENT_SELECTED);
  // The address is looked up by index only now, at the pick.
  choice.AddString("email", Address());
  return BMenuItem::Invoke(&choice);
}
