// SPDX-License-Identifier: MIT
// The top-level members of a JSON object (RFC 8259) as text, for the
// replies of an OAuth 2.0 token endpoint (RFC 6749, section 5): strings
// with their escapes undone (\uXXXX as UTF-8), numbers, true, false and
// null as written. A nested object or array is passed over and left out.
// Values may be tokens: each is a SecretText, and no copy is left behind.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/support/SecretText.h"

class JsonFields {
 public:
  // Parses `text`; a text that is not one JSON object (with only white
  // space around it) gives no members. Never fails otherwise; the time is
  // linear in the size of the text.
  explicit JsonFields(std::string_view text);

  // False when the text was not one JSON object.
  bool IsObject() const { return fObject; }
  // The member `name` as text; "" when there is none (or it was nested).
  std::string Text(const std::string& name) const;
  // The member `name`; null when there is none. Lives as long as this
  // object.
  const SecretText* Find(const std::string& name) const;

 private:
  std::map<std::string, SecretText> fMembers;
  bool fObject = false;
};
