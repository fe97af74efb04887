// SPDX-License-Identifier: MIT
// Velmo's own OAuth2 sign-in against a mock provider of the test's own
// (oauth2_provider.py, over HTTPS with a test CA) and a scripted browser
// (oauth2_browser.py, the opener in place of xdg-open), with the refresh
// tokens in a private keyring: the sign-in with PKCE, the held access
// token, its refresh, an expired refresh token, a refused consent, an
// answer of another sign-in, a browser that never comes back, and a quit
// request while it is awaited.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/mail/Keyring.h"
#include "platform/mail/MsmtpConfig.h"
#include "platform/mail/OAuth2SignIn.h"
#include "platform/support/InterruptibleWaits.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestCertificates.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHost[] = "smtp.example.org";
constexpr char kUser[] = "me@example.org";

std::string Script(const char* name) {
  return (fs::path(__FILE__).parent_path() / "../../support" / name).string();
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class OAuth2SignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OAuth2SignIn::ForgetAccessTokens();
    ASSERT_TRUE(fCertificates.Ready()) << "openssl did not make the certificates";
    ASSERT_TRUE(fKeyring.Ready()) << "dbus-daemon or gnome-keyring-daemon did not start";
    fs::create_directories(fFolder);
    fProvider = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", Script("oauth2_provider.py"), fFolder, "--cert",
                                 fCertificates.ServerCertificate(), "--key", fCertificates.ServerKey()});
    fPort = fProvider->ReadLine(30s);
    ASSERT_FALSE(fPort.empty()) << "the mock provider did not start";
    SetUpProvider("velmo-test");
  }

  void TearDown() override { OAuth2SignIn::ForgetAccessTokens(); }

  // Velmo's provider file: kHost signs in at the mock provider as
  // `clientId`, trusting the test CA.
  void SetUpProvider(const std::string& clientId, const std::string& extra = "") const {
    const std::string base = "https://127.0.0.1:" + fPort;
    fHome.WriteFile(".config/velmo/oauth2.conf",
                    std::string("[") + kHost + "]\nauthorize_url=" + base + "/authorize\ntoken_url=" + base +
                        "/token\nclient_id=" + clientId +
                        "\nscope=mail offline_access\ntrust_file=" + fCertificates.CaFile() + "\n" + extra);
  }

  // The sign-in with the scripted browser, or with `opener` instead.
  OAuth2SignIn SignIn(std::chrono::milliseconds browserWait = 60s,
                      std::vector<std::string> opener = {}) const {
    OAuth2SignIn::Options options;
    options.opener = {"/usr/bin/python3", Script("oauth2_browser.py"), fFolder, fCertificates.CaFile()};
    if (!opener.empty()) options.opener = opener;
    options.browserWait = browserWait;
    options.tokenWait = 30s;
    return OAuth2SignIn(options);
  }

  // The paths and grant types the provider was asked, in order:
  // "/authorize", "/token code", "/token refresh".
  std::vector<std::string> Requests() const {
    std::vector<std::string> requests;
    std::istringstream lines(ReadWhole(fFolder + "/requests"));
    for (std::string line; std::getline(lines, line);) {
      std::string request = line.substr(10, line.find('"', 10) - 10);
      if (line.find("\"grant_type\": \"authorization_code\"") != std::string::npos) request += " code";
      if (line.find("\"grant_type\": \"refresh_token\"") != std::string::npos) request += " refresh";
      requests.push_back(request);
    }
    return requests;
  }

  std::string StoredRefreshToken() const {
    SecretText token;
    Keyring::Lookup(kHost, kUser, &token, Keyring::kOAuth2Service);
    return token.Text();
  }

  // The page the browser showed at the end, once it is there.
  std::string Page() const {
    const std::string path = fFolder + "/page";
    if (!Eventually([&] { return fs::exists(path); })) return "(no page)";
    return ReadWhole(path);
  }

  TempHome fHome;
  TestCertificates fCertificates;
  PrivateKeyring fKeyring{fHome.Home()};
  std::string fFolder = fHome.Home() + "/provider";
  std::unique_ptr<ChildProcess> fProvider;
  std::string fPort;
};

TEST_F(OAuth2SignInTest, SignsInWithPkceThenHoldsTheTokenAndRefreshesIt) {
  SecretText token;
  std::string failure;
  ASSERT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_OK) << failure;
  EXPECT_EQ(token.Text(), "access-1");
  EXPECT_EQ(StoredRefreshToken(), "refresh-1");
  EXPECT_NE(Page().find("You may close this tab"), std::string::npos);
  const std::string requests = ReadWhole(fFolder + "/requests");
  EXPECT_NE(requests.find("\"login_hint\": \"me@example.org\""), std::string::npos);
  EXPECT_NE(requests.find("\"scope\": \"mail offline_access\""), std::string::npos);

  // Held in memory: no request at all.
  ASSERT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_OK) << failure;
  EXPECT_EQ(token.Text(), "access-1");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/authorize", "/token code"}));

  // A new process knows only the keyring's refresh token.
  OAuth2SignIn::ForgetAccessTokens();
  ASSERT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_OK) << failure;
  EXPECT_EQ(token.Text(), "access-2");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/authorize", "/token code", "/token refresh"}));
  EXPECT_EQ(StoredRefreshToken(), "refresh-1") << "a refresh that gives no new one keeps the old";
}

TEST_F(OAuth2SignInTest, ATokenAboutToExpireIsRefreshedBeforeItIsUsed) {
  SetUpProvider("short-lived");  // expires in 30 seconds
  SecretText token;
  std::string failure;
  ASSERT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_OK) << failure;
  ASSERT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_OK) << failure;
  EXPECT_EQ(token.Text(), "access-2");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/authorize", "/token code", "/token refresh"}));
}

TEST_F(OAuth2SignInTest, AnExpiredRefreshTokenFallsBackToSigningInAgain) {
  SecretText token;
  std::string failure;
  ASSERT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_OK) << failure;
  OAuth2SignIn::ForgetAccessTokens();
  fHome.WriteFile("provider/expired", "");
  ASSERT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_OK) << failure;
  EXPECT_EQ(token.Text(), "access-2");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/authorize", "/token code", "/token refresh", "/authorize",
                                                  "/token code"}));
  EXPECT_EQ(StoredRefreshToken(), "refresh-2");
}

// Each ends the send with words and no token; nothing is kept.
TEST_F(OAuth2SignInTest, ARefusedOrLostSignInEndsWithItsReason) {
  struct FailureCase {
    const char* what;
    const char* clientId;
    bool tabClosed;
    status_t status;
    const char* words;
    const char* page;  // what the browser shows at the end; "" for none
  };
  const FailureCase cases[] = {
      {"refused consent", "refuses-consent", false, B_NOT_ALLOWED,
       "The sign-in to smtp.example.org was refused in the browser: access_denied (The user declined)",
       "You may close this tab"},
      {"tab closed", "velmo-test", true, B_TIMED_OUT,
       "The sign-in to smtp.example.org did not come back from the browser within 2 seconds", ""},
      {"an answer for another sign-in", "other-state", false, B_TIMED_OUT,
       "did not come back from the browser within 2 seconds", "HTTP 400"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpProvider(c.clientId);
    fs::remove(fFolder + "/page");
    if (c.tabClosed) fHome.WriteFile("provider/closed", "");
    else fs::remove(fFolder + "/closed");
    SecretText token("stale");
    std::string failure;
    EXPECT_EQ(SignIn(2s).AccessToken(kHost, kUser, &token, &failure), c.status);
    EXPECT_NE(failure.find(c.words), std::string::npos) << failure;
    EXPECT_TRUE(token.IsEmpty());
    EXPECT_EQ(StoredRefreshToken(), "");
    if (c.page[0] != '\0') {
      const std::string page = Page();
      EXPECT_NE(page.find(c.page), std::string::npos) << page;
    }
  }
  EXPECT_EQ(ReadWhole(fFolder + "/requests").find("/token"), std::string::npos) << "no code was exchanged";
}

// Quitting the window that waits for the browser ends the wait at once,
// whatever its bound.
TEST_F(OAuth2SignInTest, AQuitRequestEndsTheWaitForTheBrowser) {
  fHome.WriteFile("provider/closed", "");
  InterruptibleWaits waits;
  InterruptibleWaits::SetCurrent(&waits);
  waits.Interrupt();
  SecretText token;
  std::string failure;
  const status_t result = SignIn(std::chrono::hours(1)).AccessToken(kHost, kUser, &token, &failure);
  InterruptibleWaits::SetCurrent(nullptr);
  EXPECT_EQ(result, B_INTERRUPTED);
  EXPECT_EQ(failure, "The sign-in to smtp.example.org was stopped");
  EXPECT_TRUE(token.IsEmpty());
}

// No browser to open (xdg-open fails, or is not there): the send ends at
// once with the opener's words, not at the end of the wait.
TEST_F(OAuth2SignInTest, AnOpenerThatFailsEndsTheSignInAtOnce) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/bin/sh", "-c", "exit 3"}, "(/bin/sh ended with status 3)"},
      {{"velmo-no-such-opener"}, "(velmo-no-such-opener: No such file or directory)"},
  };
  for (const auto& [opener, words] : cases) {
    SCOPED_TRACE(opener[0]);
    SecretText token;
    std::string failure;
    EXPECT_EQ(SignIn(std::chrono::hours(1), opener).AccessToken(kHost, kUser, &token, &failure), B_ERROR);
    EXPECT_EQ(failure, "The browser could not be opened for the sign-in to smtp.example.org " + words);
  }
  // An opener that ends well while the browser goes on is no failure.
  SecretText token;
  std::string failure;
  const std::string browser = "/usr/bin/python3 " + Script("oauth2_browser.py") + " " + fFolder + " " +
                              fCertificates.CaFile() + " \"$0\" &";
  ASSERT_EQ(SignIn(60s, {"/bin/sh", "-c", browser}).AccessToken(kHost, kUser, &token, &failure), B_OK)
      << failure;
  EXPECT_EQ(token.Text(), "access-1");
}

TEST_F(OAuth2SignInTest, AProviderFileThatDoesNotSetTheHostUpSaysWhatToWrite) {
  struct FileCase {
    const char* what;
    std::string file;
    status_t status;
    const char* words;
  };
  const std::string path = fHome.ConfigDir() + "/velmo/oauth2.conf";
  const FileCase cases[] = {
      {"no section", "[other.example]\nclient_id=x\n", B_NAME_NOT_FOUND,
       "Velmo's OAuth2 sign-in is not set up for smtp.example.org"},
      {"plain http",
       "[smtp.example.org]\nauthorize_url=https://a.example/\ntoken_url=http://a.example/token\n"
       "client_id=x\n",
       B_BAD_VALUE, "needs token_url (an https:// address) under [smtp.example.org] in "},
      {"no client id", "[smtp.example.org]\nauthorize_url=https://a.example/\ntoken_url=https://a.example/\n",
       B_BAD_VALUE, "needs client_id under [smtp.example.org]"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    fHome.WriteFile(".config/velmo/oauth2.conf", c.file);
    SecretText token;
    std::string failure;
    EXPECT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), c.status);
    EXPECT_NE(failure.find(c.words), std::string::npos) << failure;
  }
  fs::remove(path);
  SecretText token;
  std::string failure;
  EXPECT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_NAME_NOT_FOUND);
  EXPECT_NE(failure.find(path), std::string::npos) << failure;
}

// Without the test CA, the token endpoint's certificate is refused: the
// code is never sent to a server that cannot prove its name.
TEST_F(OAuth2SignInTest, ATokenEndpointWithAnUntrustedCertificateGetsNoCode) {
  SetUpProvider("velmo-test");
  std::string file = ReadWhole(fHome.ConfigDir() + "/velmo/oauth2.conf");
  file.replace(file.find("trust_file=") + 11, std::string::npos, fCertificates.OtherCaFile() + "\n");
  fHome.WriteFile(".config/velmo/oauth2.conf", file);
  SecretText token;
  std::string failure;
  EXPECT_EQ(SignIn().AccessToken(kHost, kUser, &token, &failure), B_ERROR);
  EXPECT_NE(failure.find("The token endpoint of smtp.example.org (https://127.0.0.1:" + fPort +
                         "/token) could not be reached: "),
            std::string::npos)
      << failure;
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/authorize"}));
}

}  // namespace
