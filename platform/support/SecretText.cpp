// SPDX-License-Identifier: MIT
#include "platform/support/SecretText.h"

#include <cstring>

SecretText& SecretText::operator=(const SecretText& other) {
  if (this != &other) SetTo(other.fText.data(), other.fText.size());
  return *this;
}

void SecretText::SetTo(const char* text, size_t length) {
  Clear();
  fText.assign(text, length);
}

void wipe_text(std::string* text) {
  // The whole storage, not only the current length: a shorter text may
  // sit where a longer one was.
  text->resize(text->capacity());
  explicit_bzero(text->data(), text->size());
  text->clear();
}
