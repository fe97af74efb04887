// SPDX-License-Identifier: MIT
// The user's ~/.netrc, read for one password: the "machine" entry of a
// host with a "login" of a user, or else the "default" entry (the ftp(1)
// file format that curl and msmtp read too). Tokens are separated by
// spaces, tabs or line ends; "macdef" bodies, up to an empty line, are
// skipped. A missing or unreadable file finds nothing. As msmtp does, a
// file with a password that its group or others have any permission on
// is refused.
#pragma once

#include <string>
#include <string_view>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

namespace NetrcFile {

// Reads $HOME/.netrc. B_OK with `*password` set when an entry for
// host (ignoring ASCII case) and user gives one, else B_NAME_NOT_FOUND;
// B_NOT_ALLOWED for a file refused as above, with msmtp's reason in
// `*refusal` ("PATH: contains secrets and therefore must have no more
// than user read/write permissions"), which is "" otherwise.
status_t Lookup(const std::string& host, const std::string& user, SecretText* password, std::string* refusal);
// The same, with `content` as the file's text and no permission to
// check (tests).
status_t LookupIn(std::string_view content, const std::string& host, const std::string& user,
                  SecretText* password);

}  // namespace NetrcFile
