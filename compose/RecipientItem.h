// SPDX-License-Identifier: MIT
// One person's item in the recipient menu. It holds no message of its
// own: a folder of a hundred thousand people would hold as many. It keeps
// the index of the person's address in the list it shares with the other
// items (and with the To field's completions), and makes the message
// MSG_RECIPIENT_SELECTED with that address as "email" when it is picked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/interface/BMenuItem.h"

class RecipientItem final : public BMenuItem {
 public:
  using Addresses = std::shared_ptr<const std::vector<std::string>>;

  // `addresses` must not be null and must hold `index`; the item shares it.
  RecipientItem(const char* label, Addresses addresses, size_t index);

  // Posts MSG_RECIPIENT_SELECTED with the address, or a copy of `message`
  // when one is given, to the item's target (see BInvoker::Invoke).
  status_t Invoke(BMessage* message = nullptr) override;
  const char* Address() const { return (*fAddresses)[fIndex].c_str(); }

 private:
  Addresses fAddresses;
  size_t fIndex;
};
