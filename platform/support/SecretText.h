// SPDX-License-Identifier: MIT
// Text that must not outlive its use: a password for one send. Its bytes
// are overwritten with zeros when it is cleared, replaced or destroyed, so
// that freed memory keeps no copy. It is never printed: there is no
// stream operator, and callers take the bytes only to hand them on.
#pragma once

#include <string>

// Overwrites all of text's storage with zeros and empties it.
void wipe_text(std::string* text);

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : fText(std::move(text)) {}
  SecretText(const SecretText& other) : fText(other.fText) {}
  SecretText& operator=(const SecretText& other);
  ~SecretText() { Clear(); }

  // The text; valid until the next change of this object.
  const std::string& Text() const { return fText; }
  bool IsEmpty() const { return fText.empty(); }
  // Replaces the text, wiping the old one first.
  void SetTo(const char* text, size_t length);
  // Wipes the text (wipe_text) and empties it.
  void Clear() { wipe_text(&fText); }

 private:
  std::string fText;
};
