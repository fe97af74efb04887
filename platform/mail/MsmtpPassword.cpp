// SPDX-License-Identifier: MIT
#include "platform/mail/MsmtpPassword.h"

#include "platform/mail/Keyring.h"
#include "platform/mail/NetrcFile.h"
#include "platform/mail/PasswordCommand.h"

namespace MsmtpPassword {

status_t Find(const MsmtpAccount& account, SecretText* password, std::string* failure) {
  failure->clear();
  if (account.hasPassword) {
    *password = account.password;
    return B_OK;
  }
  if (!account.passwordEval.empty()) {
    const status_t ran = PasswordCommand::Run(account.passwordEval, password);
    if (ran == B_TIMED_OUT) {
      *failure = "The password command of account " + account.name + " did not finish in time";
      return ran;
    }
    if (ran != B_OK) {
      *failure = "The password command of account " + account.name + " failed";
      return ran;
    }
    if (!password->IsEmpty()) return B_OK;
  }
  if (Keyring::Lookup(account.host, account.user, password) == B_OK) return B_OK;
  return NetrcFile::Lookup(account.host, account.user, password, failure);
}

}  // namespace MsmtpPassword
