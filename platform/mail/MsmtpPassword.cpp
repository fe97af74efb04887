// SPDX-License-Identifier: MIT
#include "platform/mail/MsmtpPassword.h"

#include "platform/mail/Keyring.h"
#include "platform/mail/NetrcFile.h"
#include "platform/mail/PasswordCommand.h"
#include "platform/support/Translation.h"

namespace MsmtpPassword {

namespace {

// The account's passwordeval: B_OK with its line (maybe empty: no
// password there) when there is none or it ran, else its failure in words.
status_t RunCommand(const MsmtpAccount& account, SecretText* password, std::string* failure) {
  // Leaves `*password` as it came in, so a text that was empty on entry is still empty when Find
  // and FindToken test it, and they go on to the keyring.
  if (account.passwordEval.empty()) return B_OK;
  const status_t ran = PasswordCommand::Run(account.passwordEval, password);
  if (ran == B_TIMED_OUT)
    *failure = Format(T("The password command of account %s did not finish in time"), account.name.c_str());
  else if (ran != B_OK)
    *failure = Format(T("The password command of account %s failed"), account.name.c_str());
  return ran;
}

}  // namespace

status_t Find(const MsmtpAccount& account, SecretText* password, std::string* failure) {
  failure->clear();
  // The flag decides, not the text: an empty password line is still an answer here, while
  // FindToken passes over one.
  if (account.hasPassword) {
    *password = account.password;
    return B_OK;
  }
  // A command that failed ends the lookup, so its error reaches the user instead of being hidden
  // by a password from a later source.
  if (const status_t ran = RunCommand(account, password, failure); ran != B_OK) return ran;
  if (!password->IsEmpty()) return B_OK;
  // Whatever else the keyring returns is dropped, and ~/.netrc is still tried.
  if (Keyring::Lookup(account.host, account.user, password) == B_OK) return B_OK;
  return NetrcFile::Lookup(account.host, account.user, password, failure);
}

status_t FindToken(const MsmtpAccount& account, SecretText* token, std::string* failure) {
  failure->clear();
  if (const status_t ran = RunCommand(account, token, failure); ran != B_OK) return ran;
  if (!token->IsEmpty()) return B_OK;
  if (Keyring::Lookup(account.host, account.user, token) == B_OK) return B_OK;
  if (account.hasPassword && !account.password.IsEmpty()) {
    *token = account.password;
    return B_OK;
  }
  // `*failure` is still "" here, since RunCommand writes it only when the command fails.
  return B_NAME_NOT_FOUND;
}

bool HasTokenSource(const MsmtpAccount& account) {
  return !account.passwordEval.empty() || account.hasPassword;
}

}  // namespace MsmtpPassword
