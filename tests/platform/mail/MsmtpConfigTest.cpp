// SPDX-License-Identifier: MIT
#include "platform/mail/MsmtpConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "platform/mail/MailSettings.h"
#include "platform/mail/SecretFile.h"
#include "tests/support/DesktopHome.h"

namespace {

// Runs msmtp configuration text through MsmtpConfig and checks which account is chosen and what
// settings it ends up with. The parsing tests hand their text to FromText and touch no file; those
// about permissions, wiping and the get_smtp_host, get_smtp_port and get_pop_account calls first
// create a DesktopHome and write a real configuration into it. Tables of cases drive much of the
// checking, with EXPECT so that one failing case does not hide the next, and ASSERT ahead of lines
// that dereference or index a result. The secret below is shared by the tests that look for a
// password where it should or should not appear.
constexpr const char* kSecret = "s3cret-Passw0rd";

// Checks that Find gives the account `name` for host and port (none for
// nullptr); returns it, or null when there is none or another.
const MsmtpAccount* FindNamed(const MsmtpConfig& config, const char* host, uint16 port, const char* name) {
  const MsmtpAccount* account = config.Find(host, port);
  const std::string where = std::string(host) + ":" + std::to_string(port);
  // With a null on either side there is no name to compare, so the check is that both are null.
  // The null returned tells a caller to skip its field checks.
  if (name == nullptr || account == nullptr) {
    EXPECT_EQ(account == nullptr, name == nullptr) << where;
    return nullptr;
  }
  EXPECT_EQ(account->name, name) << where;
  // EXPECT_EQ lets the test run on after a mismatch, so a wrong account is withheld here;
  // otherwise the caller would report a failure for each of its fields as well.
  return account->name == name ? account : nullptr;
}

TEST(MsmtpConfig, PicksTheDefaultAccountsFromAndHost) {
  struct Case {
    const char* what;
    // A std::string rather than a pointer, because the binary case starts with a zero byte and
    // would otherwise be cut to nothing.
    std::string text;
    const char* from;
    const char* host;
  };
  // With "account default : a, b", b has no from line, so a@x survives while b's host replaces
  // a's. In the malformed case the bare from, the unclosed quote and the trailing b after a
  // closing quote are all dropped, leaving ok@x and ok.host. The binary text counts 3 + 8 + 1 + 1
  // + 7 = 20 bytes; its literal is split after \x01 because the f of "from" would be read as
  // another hex digit.
  const std::vector<Case> cases = {
      {"account named default",
       "account work\nfrom w@example.com\nhost smtp.work\n\naccount default\nfrom d@example.com\n"
       "host smtp.default\n",
       "d@example.com", "smtp.default"},
      {"default as an alias",
       "account work\nfrom w@example.com\nhost smtp.work\naccount private\nfrom p@x\nhost smtp.p\n"
       "account default : private\n",
       "p@x", "smtp.p"},
      {"alias that overrides",
       "account work\nfrom w@x\nhost smtp.work\naccount default : work\nhost smtp.other\n", "w@x",
       "smtp.other"},
      {"several parents, later wins",
       "account a\nfrom a@x\nhost smtp.a\naccount b\nhost smtp.b\naccount default : a, b\n", "a@x", "smtp.b"},
      {"first account when no default",
       "# comment\naccount first\nfrom f@x\nhost smtp.f\naccount second\nfrom s@x\n", "f@x", "smtp.f"},
      {"defaults section inherited", "defaults\nhost smtp.shared\nfrom shared@x\naccount one\nfrom one@x\n",
       "one@x", "smtp.shared"},
      {"defaults after an account do not reach it", "account one\nfrom one@x\ndefaults\nhost late\n", "one@x",
       ""},
      {"quoted values", "account default\nfrom \"Quoted \\\"Name\\\" <q@x>\"\nhost \"smtp.q\"\n",
       "Quoted \"Name\" <q@x>", "smtp.q"},
      {"tabs, CRLF and indentation", "account\tdefault\r\n\tfrom\tt@x\r\n   host   smtp.t   \r\n", "t@x",
       "smtp.t"},
      {"no account at all", "defaults\nfrom lonely@x\nhost smtp.lonely\n", "", ""},
      {"empty file", "", "", ""},
      {"malformed lines skipped",
       "account default\nfrom\nhost \"unclosed\nfrom ok@x\nhost ok.host\nthis is junk\n"
       "host \"a\"b\n",
       "ok@x", "ok.host"},
      {"account without name ignored", "account\nfrom nameless@x\naccount real\nfrom real@x\n", "real@x", ""},
      {"unknown parent ignored", "account default : nowhere\nhost smtp.d\n", "", "smtp.d"},
      {"binary junk",
       std::string("\x00\xff\xfe account\n\x01"
                   "from x\n",
                   20),
       "", ""},
  };
  for (const Case& c : cases) {
    MsmtpConfig config = MsmtpConfig::FromText(c.text);
    EXPECT_EQ(config.From(), c.from) << c.what;
    EXPECT_EQ(config.Host(), c.host) << c.what;
  }
}

TEST(MsmtpConfig, PasswordsNeverSurface) {
  // The second text puts from and host without values next to the password line, so a parser that
  // took a value from a neighbouring line would be caught. The fourth uses the secret as the
  // account's name too, which must not stand in for a missing from or host.
  const std::vector<std::string> texts = {
      std::string("account default\npassword ") + kSecret + "\nfrom f@x\nhost h\n",
      std::string("account default\nfrom\npassword ") + kSecret + "\nhost\n",
      std::string("account default\npasswordeval echo ") + kSecret + "\n",
      std::string("account ") + kSecret + "\npassword " + kSecret + "\n",
  };
  for (const std::string& text : texts) {
    MsmtpConfig config = MsmtpConfig::FromText(text);
    EXPECT_EQ(config.From().find(kSecret), std::string::npos) << text;
    EXPECT_EQ(config.Host().find(kSecret), std::string::npos) << text;
  }
}

TEST(MsmtpConfig, PasswordsAreReadOnlyWhenAsked) {
  // The same text is parsed twice, so the mode argument alone explains the difference. The quotes
  // around the value are syntax and must be gone from the password that is read.
  const std::string text = std::string("account default\nhost h\npassword \"") + kSecret + "\"\n";
  MsmtpConfig skipping = MsmtpConfig::FromText(text);
  const MsmtpAccount* skipped = skipping.Find("h", 25);
  ASSERT_NE(skipped, nullptr);
  // Without the second argument FromText does not even record that a password line exists: the
  // flag stays false and the text empty.
  EXPECT_FALSE(skipped->hasPassword);
  EXPECT_TRUE(skipped->password.IsEmpty());
  MsmtpConfig read = MsmtpConfig::FromText(text, MsmtpConfig::Passwords::kRead);
  ASSERT_NE(read.Find("h", 25), nullptr);
  EXPECT_TRUE(read.Find("h", 25)->hasPassword);
  EXPECT_EQ(read.Find("h", 25)->password.Text(), kSecret);
}

TEST(MsmtpConfig, KeepsEachAccountsConnectionSettings) {
  // The defaults reach all four accounts, and "implicit" also starts from what "submission" has,
  // including port 587 and the password command. The "odd" account collects edge cases: a bare tls
  // leaves TLS on, "system" clears the inherited trust file, and 99999 does not fit the 65535
  // limit of a uint16.
  const std::string text =
      "defaults\ntls on\ntls_trust_file /etc/ca.pem\nauth on\n"
      "account plain\nhost smtp.plain\ntls off\nauth off\n"
      "account submission\nhost Smtp.Provider.example\nport 587\nuser me@provider\n"
      "passwordeval \"pass show mail\"\n"
      "account implicit : submission\nport\ntls_starttls off\ntls_certcheck off\nauth login\n"
      "account odd\nhost smtp.odd\ntls\nauth cram-md5\ntls_trust_file system\nport 99999\n";
  MsmtpConfig config = MsmtpConfig::FromText(text);
  // The defaults section is not counted as an account. The size must hold before Accounts() is
  // indexed with 2 and 3 below.
  ASSERT_EQ(config.Accounts().size(), 4u);
  struct Case {
    const char* host;
    uint16 port;
    const char* name;  // nullptr: no account matches
    bool tls, startTls, certCheck;
    const char* trustFile;
    MsmtpAccount::Auth auth;
    const char* user;
  };
  using Auth = MsmtpAccount::Auth;
  // Host names match whatever their case. No row expects "implicit": it has the same host and port
  // as "submission", which comes earlier in the file and wins the lookup.
  const std::vector<Case> cases = {
      {"smtp.plain", 25, "plain", false, true, true, "/etc/ca.pem", Auth::kOff, ""},
      {"smtp.provider.example", 587, "submission", true, true, true, "/etc/ca.pem", Auth::kOn, "me@provider"},
      {"SMTP.PROVIDER.EXAMPLE", 587, "submission", true, true, true, "/etc/ca.pem", Auth::kOn, "me@provider"},
      // An empty "port" leaves the inherited one: no account has 465, and
      // the host's first account serves it.
      {"smtp.provider.example", 465, "submission", true, true, true, "/etc/ca.pem", Auth::kOn, "me@provider"},
      {"smtp.odd", 25, "odd", true, true, true, "", Auth::kOther, ""},
      {"smtp.plain", 587, "plain", false, true, true, "/etc/ca.pem", Auth::kOff, ""},
      {"elsewhere", 25, nullptr, false, false, false, "", Auth::kOff, ""},
  };
  for (const Case& c : cases) {
    const MsmtpAccount* account = FindNamed(config, c.host, c.port, c.name);
    if (account == nullptr) continue;
    EXPECT_EQ(account->tls, c.tls) << c.name;
    EXPECT_EQ(account->tlsStartTls, c.startTls) << c.name;
    EXPECT_EQ(account->tlsCertCheck, c.certCheck) << c.name;
    EXPECT_EQ(account->tlsTrustFile, c.trustFile) << c.name;
    EXPECT_EQ(account->auth, c.auth) << c.name;
    EXPECT_EQ(account->user, c.user) << c.name;
  }
  // Taken by position because Find cannot reach this account by its host and port.
  const MsmtpAccount& implicit = config.Accounts()[2];
  EXPECT_EQ(implicit.name, "implicit");
  EXPECT_EQ(implicit.EffectivePort(), 587) << "the inherited port stands";
  // TLS comes from the defaults and the account's own tls_starttls off makes it implicit, although
  // the port is 587 and not 465.
  EXPECT_TRUE(implicit.ImplicitTls());
  EXPECT_FALSE(implicit.tlsCertCheck);
  EXPECT_EQ(implicit.auth, MsmtpAccount::Auth::kLogin);
  EXPECT_EQ(implicit.passwordEval, "pass show mail");
  // A method without a value of its own in the enum becomes kOther, and its name is kept here as
  // written.
  EXPECT_EQ(config.Accounts()[3].authMethod, "cram-md5");
}

// The rest of what msmtp reads for a send: the login methods by name,
// the EHLO name, a pinned certificate, an empty trust file that undoes
// the defaults' one, and the lines this program knows and cannot honour.
TEST(MsmtpConfig, ReadsTheRestOfTheAccount) {
  using Auth = MsmtpAccount::Auth;
  struct Case {
    const char* settings;  // the lines of account "a", after the defaults
    Auth auth;
    const char* domain;
    const char* fingerprint;
    const char* trustFile;
    // Holds the name of one line, not a list: the proxy case has two such lines and expects just
    // proxy_host, the first.
    const char* unsupported;
    // None of these cases turns TLS on, so the value depends on the rest: it is true with a login
    // method, an EHLO domain or an unsupported line, and false when there is just a fingerprint or
    // a trust file.
    bool secured;
  };
  const Case cases[] = {
      {"auth scram-sha-256\n", Auth::kScramSha256, "", "", "/etc/ca.pem", "", true},
      {"auth SCRAM-SHA-1\n", Auth::kScramSha1, "", "", "/etc/ca.pem", "", true},
      {"auth xoauth2\n", Auth::kXoauth2, "", "", "/etc/ca.pem", "", true},
      {"auth oauthbearer\n", Auth::kOauthbearer, "", "", "/etc/ca.pem", "", true},
      {"domain laptop.example.org\n", Auth::kOff, "laptop.example.org", "", "/etc/ca.pem", "", true},
      {"tls_fingerprint 01:AB:ff\n", Auth::kOff, "", "01:AB:ff", "/etc/ca.pem", "", false},
      {"tls_trust_file\n", Auth::kOff, "", "", "", "", false},
      {"tls_trust_file \"\"\n", Auth::kOff, "", "", "", "", false},
      {"tls_crl_file /etc/crl.pem\n", Auth::kOff, "", "", "/etc/ca.pem", "tls_crl_file", true},
      {"proxy_host 127.0.0.1\nproxy_port 9050\n", Auth::kOff, "", "", "/etc/ca.pem", "proxy_host", true},
      {"protocol lmtp\n", Auth::kOff, "", "", "/etc/ca.pem", "protocol", true},
      // msmtp's defaults, said aloud, ask for nothing different.
      {"protocol smtp\ndsn_notify off\ndsn_return off\n", Auth::kOff, "", "", "/etc/ca.pem", "", false},
      {"tls_crl_file\n", Auth::kOff, "", "", "/etc/ca.pem", "", false},
      // Lines about what msmtp does to a message it is given, and unknown ones.
      {"logfile ~/.msmtp.log\nset_from_header on\naliases /etc/aliases\nno_such_line 1\n", Auth::kOff, "", "",
       "/etc/ca.pem", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    MsmtpConfig config = MsmtpConfig::FromText(
        std::string("defaults\ntls_trust_file /etc/ca.pem\naccount a\nhost h\n") + c.settings);
    ASSERT_EQ(config.Accounts().size(), 1u);
    const MsmtpAccount& account = config.Accounts()[0];
    EXPECT_EQ(account.auth, c.auth);
    EXPECT_EQ(account.domain, c.domain);
    EXPECT_EQ(account.tlsFingerprint, c.fingerprint);
    EXPECT_EQ(account.tlsTrustFile, c.trustFile);
    EXPECT_EQ(account.unsupported, c.unsupported);
    EXPECT_EQ(account.Secured(), c.secured);
    // The expected value is worked out from the method: the two that log in with an access token
    // give true, and the SCRAM methods and kOff give false.
    EXPECT_EQ(account.UsesToken(), c.auth == Auth::kXoauth2 || c.auth == Auth::kOauthbearer);
  }
}

// A form with the account's host and another port still gets the
// account's TLS and login, as msmtp --port does.
TEST(MsmtpConfig, AHostsAccountServesEveryPort) {
  const MsmtpConfig config = MsmtpConfig::FromText(
      "account first\nhost smtp.shared\nport 587\ntls on\n"
      "account second\nhost SMTP.Shared\nport 2525\ntls on\nauth on\n"
      "account implicit\nhost smtp.implicit\ntls on\ntls_starttls off\n"
      "account other\nhost smtp.other\n");
  struct Case {
    const char* host;
    uint16 port;
    const char* name;  // nullptr: no account
  };
  // An exact port beats file order, so 2525 gives "second" even though "first" has the same host.
  // With 25 or 465 no port matches and the earliest account for the host is used. "implicit" sets
  // no port, which means 465 for it, yet it still answers for 587.
  const Case cases[] = {
      {"smtp.shared", 587, "first"}, {"smtp.shared", 2525, "second"},    {"smtp.shared", 25, "first"},
      {"smtp.shared", 465, "first"}, {"smtp.implicit", 587, "implicit"}, {"smtp.other", 587, "other"},
      {"smtp.nowhere", 25, nullptr},
  };
  // The result can be ignored here, since FindNamed makes the checks itself.
  for (const Case& c : cases) FindNamed(config, c.host, c.port, c.name);
}

TEST(MsmtpConfig, PortFollowsMsmtpsDefault) {
  struct Case {
    const char* text;
    uint16 port;
  };
  // The port becomes 465 when TLS is on and STARTTLS off together; either one alone leaves 25. A
  // port line overrides both, as 2465 shows. Zero and "12ab" are rejected whole, so the latter
  // gives 25 and not 12. With several accounts the one named default counts, not the first.
  const std::vector<Case> cases = {
      {"", 25},
      {"account a\nhost h\n", 25},
      {"account a\nhost h\ntls on\n", 25},
      {"account a\nhost h\ntls on\ntls_starttls off\n", 465},
      {"account a\nhost h\ntls_starttls off\n", 25},
      {"account a\nhost h\ntls on\ntls_starttls off\nport 2465\n", 2465},
      {"account a\nport 587\naccount default\nport 2525\n", 2525},
      {"account a\nport 0\n", 25},
      {"account a\nport 12ab\n", 25},
  };
  for (const Case& c : cases) EXPECT_EQ(MsmtpConfig::FromText(c.text).Port(), c.port) << c.text;
}

// As msmtp: a file with a password line that the group or others may use
// at all is refused for a send, in msmtp's words, and its passwords are
// not read; the form's first texts still come from it, read as always
// without passwords.
TEST(MsmtpConfig, AFileWithAPasswordMustBeTheUsersAloneForASend) {
  DesktopHome home;
  const std::string path = home.Home() + "/.msmtprc";
  const std::string refusal =
      path + ": contains secrets and therefore must have no more than user read/write permissions";
  const std::string settings = "account default\nfrom me@x\nhost smtp.x\n";
  const std::string password = settings + "password " + kSecret + "\n";
  struct Case {
    const char* what;
    std::string text;
    mode_t mode;
    bool refused;
  };
  // What matters is any bit within 077: 0640 leaves 040, 0604 leaves 004 and 0620 leaves 020, so
  // these are refused, while 0700 leaves nothing and passes. The last case is open to everyone at
  // 0644 but passes, because passwordeval names a command and puts no password in the file.
  const Case cases[] = {
      {"the user's alone", password, 0600, false},
      {"read-only for the user", password, 0400, false},
      {"executable for the user", password, 0700, false},
      {"readable by the group", password, 0640, true},
      {"readable by others", password, 0604, true},
      {"writable by the group", password, 0620, true},
      {"a password command only", settings + "passwordeval echo x\n", 0644, false},
  };
  for (const Case& c : cases) {
    home.WriteFile(".msmtprc", c.text);
    // Set explicitly after writing, since chmod gives the exact mode, whereas the mode of a newly
    // created file is subject to the umask.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    const MsmtpConfig sending(MsmtpConfig::Passwords::kRead);
    EXPECT_EQ(sending.Refusal(), c.refused ? refusal : "") << c.what;
    // A refused file still yields its account; the refusal is reported separately and only the
    // password is held back.
    const MsmtpAccount* account = sending.Find("smtp.x", 25);
    ASSERT_NE(account, nullptr) << c.what;
    // Comparing the text leaves out the passwordeval case, which is accepted but has no password
    // line to set the flag.
    EXPECT_EQ(account->hasPassword, !c.refused && c.text == password) << c.what;
    EXPECT_EQ(account->password.Text(), account->hasPassword ? kSecret : "") << c.what;

    // Built without asking for passwords, so the same file raises no refusal at any of these
    // modes.
    const MsmtpConfig startUp;
    EXPECT_EQ(startUp.Refusal(), "") << c.what;
    char host[B_MAIL_TEXT_LENGTH];
    mail_pop_account sender;
    EXPECT_EQ(get_smtp_host(host), B_OK) << c.what;
    EXPECT_STREQ(host, "smtp.x") << c.what;
    EXPECT_EQ(get_pop_account(&sender), B_OK) << c.what;
    EXPECT_STREQ(sender.reply_to, "me@x") << c.what;
  }
}

// Once the accounts are made, the buffer the file was read into holds
// nothing of it; the password lives on only in its account.
TEST(MsmtpConfig, WipesTheBufferTheFileWasReadInto) {
  DesktopHome home;
  // The secret is in the file twice, once in the defaults and once in the account, so wiping only
  // the value that ends up in use would not be enough. The account's own line replaces the
  // inherited "other-" value.
  home.WriteFile(".msmtprc", std::string("defaults\npassword other-") + kSecret +
                                 "\naccount default\nhost h\npassword \"" + kSecret + "\"\n");
  ASSERT_EQ(chmod((home.Home() + "/.msmtprc").c_str(), 0600), 0);
  // The test keeps the SecretFile itself and lends FromFile a pointer, so that the buffer can
  // still be examined after parsing.
  SecretFile file(MsmtpConfig::FilePath(), MsmtpConfig::kMaxFileBytes);
  ASSERT_EQ(file.InitCheck(), B_OK);
  // Shows that the secret was in the buffer to begin with; without this, the check for zeros at
  // the end could pass on a file that was never read.
  ASSERT_NE(file.Text().find(kSecret), std::string_view::npos);
  const MsmtpConfig config = MsmtpConfig::FromFile(&file, MsmtpConfig::Passwords::kRead);
  ASSERT_NE(config.Find("h", 25), nullptr);
  EXPECT_EQ(config.Find("h", 25)->password.Text(), kSecret);
  const std::string_view buffer = file.Buffer();
  // An empty view would also give npos in the search below, so the buffer must keep its size for
  // that result to mean anything.
  EXPECT_FALSE(buffer.empty());
  EXPECT_EQ(buffer.find_first_not_of('\0'), std::string_view::npos)
      << "the buffer still holds: " << std::string(buffer);
}

TEST(MailSettings, ReadsTheXdgFileBeforeTheHomeFile) {
  DesktopHome home;
  char host[B_MAIL_TEXT_LENGTH];
  mail_pop_account account;
  // Failing calls still write to their output: the host and reply_to are set to empty strings, so
  // a caller that ignores the status finds no leftover bytes.
  EXPECT_EQ(get_smtp_host(host), B_NAME_NOT_FOUND) << "no file at all";
  EXPECT_STREQ(host, "");
  EXPECT_EQ(get_pop_account(&account, 0), B_NAME_NOT_FOUND);
  EXPECT_STREQ(account.reply_to, "");

  home.WriteFile(".msmtprc", "account default\nfrom home@example.com\nhost smtp.home\n");
  ASSERT_EQ(get_smtp_host(host), B_OK);
  EXPECT_STREQ(host, "smtp.home");
  ASSERT_EQ(get_pop_account(&account, 0), B_OK);
  EXPECT_STREQ(account.reply_to, "home@example.com");

  // The home file stays in place, so the changed answers show precedence and not just a fallback.
  // They also show that a file written between two calls is picked up by the next one.
  home.WriteFile(".config/msmtp/config", "account default\nfrom xdg@example.com\nhost smtp.xdg\n");
  ASSERT_EQ(get_smtp_host(host), B_OK);
  EXPECT_STREQ(host, "smtp.xdg");
  ASSERT_EQ(get_pop_account(&account), B_OK);
  EXPECT_STREQ(account.reply_to, "xdg@example.com");
  EXPECT_EQ(get_pop_account(&account, 1), B_BAD_INDEX);
  EXPECT_STREQ(account.reply_to, "");
}

TEST(MailSettings, PortIsTheDefaultAccountsPort) {
  DesktopHome home;
  // Starts at 0 so that the 25 seen after the failed lookup can only have been written by the
  // call, which supplies the default port along with the error.
  uint16 port = 0;
  EXPECT_EQ(get_smtp_port(&port), B_NAME_NOT_FOUND);
  EXPECT_EQ(port, 25);
  home.WriteFile(".msmtprc", "account default\nhost smtp.home\ntls on\ntls_starttls off\n");
  EXPECT_EQ(get_smtp_port(&port), B_OK);
  EXPECT_EQ(port, 465);
  EXPECT_EQ(get_smtp_port(nullptr), B_BAD_VALUE);
}

TEST(MailSettings, NeverWritesPastTheCallersBuffer) {
  DesktopHome home;
  // One character too long: B_MAIL_TEXT_LENGTH characters leave no room for the terminating zero.
  std::string longHost(B_MAIL_TEXT_LENGTH, 'h');
  home.WriteFile(".msmtprc", "account default\nhost " + longHost + "\nfrom " + longHost + "@x\n");
  // The 16 extra bytes lie beyond the size the callee may use, and the '#' fill makes any write
  // into them visible.
  char buffer[B_MAIL_TEXT_LENGTH + 16];
  memset(buffer, '#', sizeof(buffer));
  EXPECT_EQ(get_smtp_host(buffer), B_BUFFER_OVERFLOW);
  EXPECT_STREQ(buffer, "");
  // Starts at 1 because byte 0 now holds the terminator of the empty string. The remaining bytes
  // must be untouched, which rules out a truncated copy as well as an overrun.
  for (size_t i = 1; i < sizeof(buffer); i++) ASSERT_EQ(buffer[i], '#') << i;
  mail_pop_account account;
  EXPECT_EQ(get_pop_account(&account), B_BUFFER_OVERFLOW);
  EXPECT_STREQ(account.reply_to, "");

  // The longest host that fits: B_MAIL_TEXT_LENGTH - 1 characters and the terminating zero fill
  // the allowed size exactly.
  std::string fits(B_MAIL_TEXT_LENGTH - 1, 'f');
  home.WriteFile(".msmtprc", "account default\nhost " + fits + "\n");
  EXPECT_EQ(get_smtp_host(buffer), B_OK);
  EXPECT_EQ(std::string(buffer), fits);
  EXPECT_EQ(get_smtp_host(nullptr), B_BAD_VALUE);
  EXPECT_EQ(get_pop_account(nullptr), B_BAD_VALUE);
}

}  // namespace
