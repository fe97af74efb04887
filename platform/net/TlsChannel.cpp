// SPDX-License-Identifier: MIT
#include "platform/net/TlsChannel.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/net/SocketWait.h"
#include "platform/support/BindFunction.h"
#include "platform/support/Translation.h"

namespace {

// OpenSSL is loaded at the first handshake, not at start: libssl and
// libcrypto are the largest libraries the program would otherwise map and
// relocate on every start, for a secured send that may never come.
// clang-format off
#define VELMO_OPENSSL_FUNCTIONS(F) \
  F(ERR_clear_error) F(SSL_CTX_ctrl) F(SSL_CTX_free) F(SSL_CTX_load_verify_locations) F(SSL_CTX_new) \
  F(SSL_CTX_set_default_verify_paths) F(SSL_CTX_set_options) F(SSL_CTX_set_verify) F(SSL_connect) \
  F(SSL_ctrl) F(SSL_free) F(SSL_get0_param) F(SSL_get_error) F(SSL_get_verify_result) F(SSL_new) \
  F(SSL_peek) F(SSL_read) F(SSL_set1_host) F(SSL_set_fd) F(SSL_set_hostflags) F(SSL_shutdown) \
  F(SSL_write) F(SSL_get1_peer_certificate) \
  F(TLS_client_method) F(X509_VERIFY_PARAM_set1_ip_asc) F(X509_digest) F(X509_free) F(EVP_sha256) \
  F(SSL_CTX_sess_set_new_cb) F(SSL_set_session) F(SSL_SESSION_free) \
  F(SSL_set_ex_data) F(SSL_get_ex_data) F(SSL_get1_session) F(SSL_version)
// clang-format on

// The OpenSSL functions the channel calls, each under its own name.
struct OpenSsl {
#define VELMO_OPENSSL_FIELD(name) decltype(&::name) name = nullptr;
  VELMO_OPENSSL_FUNCTIONS(VELMO_OPENSSL_FIELD)
#undef VELMO_OPENSSL_FIELD
};

// Loads libssl once and keeps it; nullptr when it cannot be loaded or
// lacks a function, and then `*failure` says so.
const OpenSsl* LoadOpenSsl(std::string* failure) {
  static std::string why;
  static const OpenSsl* const api = []() -> const OpenSsl* {
    static OpenSsl functions;
    void* image = dlopen("libssl.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (image == nullptr) {
      const char* error = dlerror();
      why = Format(T("Secure connections need OpenSSL 3 (libssl.so.3), which cannot be loaded: %s"),
                   error ? error : T("not found"));
      return nullptr;
    }
    bool bound = true;
#define VELMO_OPENSSL_BIND(name) bound = bound && bind_function(image, #name, &functions.name);
    VELMO_OPENSSL_FUNCTIONS(VELMO_OPENSSL_BIND)
#undef VELMO_OPENSSL_BIND
    if (!bound) why = T("The OpenSSL library libssl.so.3 lacks a function that secure connections need");
    return bound ? &functions : nullptr;
  }();
  if (api == nullptr) *failure = why;
  return api;
}

bool IsNumericAddress(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// OpenSSL writes to the socket with write(2), which raises SIGPIPE when
// the peer has gone. The guard blocks the signal on this thread for one
// call and takes a SIGPIPE that the call raised, so the process never
// sees it and the write fails with EPIPE instead.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&fPipe);
    sigaddset(&fPipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    fWasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &fPipe, &fOld);
  }
  ~SigpipeGuard() {
    sigset_t pending;
    sigpending(&pending);
    if (!fWasPending && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      sigtimedwait(&fPipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &fOld, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t fPipe;
  sigset_t fOld;
  bool fWasPending = false;
};

// What a context's trust store holds, as a key: no store (nothing is
// checked, or a pin takes the place of the checks), the system's, or a
// trust file as it is now (a file that is edited makes another key).
std::string TrustSource(const TlsChannel::Options& options) {
  if (!options.verify || !options.pin.empty()) return "none";
  if (options.trustFile.empty()) return "system";
  struct stat status {};
  if (stat(options.trustFile.c_str(), &status) != 0) return "unreadable:" + options.trustFile;
  return "file:" + options.trustFile + ":" + std::to_string(status.st_dev) + ":" +
         std::to_string(status.st_ino) + ":" + std::to_string(status.st_size) + ":" +
         std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

// The sessions that servers gave (TLS 1.3 tickets, RFC 8446 4.6.1), kept
// in memory only, at most kMost of them, the oldest dropped first. Each
// is taken once: a TLS 1.3 ticket is for one resumption (RFC 8446 C.4).
class SessionStore {
 public:
  static constexpr size_t kMost = 8;

  static SessionStore& Shared() {
    static SessionStore* const store = new SessionStore;  // never destroyed: threads may outlive main
    return *store;
  }
  // Keeps `session` (its reference is the store's now) for `key`.
  void Keep(const OpenSsl* api, const std::string& key, SSL_SESSION* session) {
    std::lock_guard<std::mutex> lock(fLock);
    fSessions.emplace_back(key, session);
    if (fSessions.size() <= kMost) return;
    api->SSL_SESSION_free(fSessions.front().second);
    fSessions.pop_front();
  }
  // The oldest session kept for `key`, given to the caller (who frees
  // it); nullptr when none.
  SSL_SESSION* Take(const std::string& key) {
    std::lock_guard<std::mutex> lock(fLock);
    const auto found = std::find_if(fSessions.begin(), fSessions.end(),
                                    [&key](const auto& kept) { return kept.first == key; });
    if (found == fSessions.end()) return nullptr;
    SSL_SESSION* session = found->second;
    fSessions.erase(found);
    return session;
  }

 private:
  std::mutex fLock;
  std::deque<std::pair<std::string, SSL_SESSION*>> fSessions;
};

// OpenSSL's call for each new session of a connection whose key is set
// (SSL_set_ex_data, once the server is checked): kept for the next
// connection with the same key.
int KeepSession(SSL* ssl, SSL_SESSION* session) {
  std::string failure;
  const OpenSsl* api = LoadOpenSsl(&failure);
  const auto* key = static_cast<const std::string*>(api->SSL_get_ex_data(ssl, 0));
  if (key == nullptr) return 0;  // not checked yet: OpenSSL frees it
  SessionStore::Shared().Keep(api, *key, session);
  return 1;
}

// A context made once per trust source and kept for the process: making
// one reads the whole trust store, the slowest part of a handshake's
// start. Contexts are shared by the connections of every thread.
class ContextStore {
 public:
  using Context = std::shared_ptr<SSL_CTX>;
  struct Made {
    Context context;  // nullptr when it could not be made
    std::string failure;
  };

  static ContextStore& Shared() {
    static ContextStore* const store = new ContextStore;  // never destroyed: threads may outlive main
    return *store;
  }
  // Starts making the context for `options` on a thread of its own,
  // unless it is made or being made.
  void Prepare(const TlsChannel::Options& options) {
    const std::string key = TrustSource(options);
    std::lock_guard<std::mutex> lock(fLock);
    const auto found = fMade.find(key);
    if (found != fMade.end() && !Failed(found->second)) return;
    try {
      fMade[key] = std::async(std::launch::async, Make, options).share();
    } catch (const std::system_error&) {
      // No thread to be had: the handshake makes it.
    }
  }
  // The context for `options`, made now or waited for; on failure its
  // `failure` says why, and the next call tries again.
  Made Get(const TlsChannel::Options& options) {
    const std::string key = TrustSource(options);
    std::shared_future<Made> made;
    {
      std::lock_guard<std::mutex> lock(fLock);
      std::shared_future<Made>& kept = fMade[key];
      if (!kept.valid() || Failed(kept)) kept = std::async(std::launch::deferred, Make, options).share();
      made = kept;
    }
    return made.get();
  }

 private:
  static Made Make(const TlsChannel::Options& options);
  // True when `made` is made, and failed.
  static bool Failed(const std::shared_future<Made>& made) {
    return made.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
           made.get().context == nullptr;
  }

  std::mutex fLock;
  std::map<std::string, std::shared_future<Made>> fMade;
};

ContextStore::Made ContextStore::Make(const TlsChannel::Options& options) {
  Made made;
  const OpenSsl* api = LoadOpenSsl(&made.failure);
  if (api == nullptr) return made;
  SSL_CTX* context = api->SSL_CTX_new(api->TLS_client_method());
  if (context == nullptr) {
    made.failure = Format(T("The secure connection to %s failed"), options.host.c_str());
    return made;
  }
  Context kept(context, api->SSL_CTX_free);
  // SSL_CTX_set_min_proto_version (RFC 8996: nothing older than TLS 1.2)
  // and SSL_CTX_set_mode, spelled out.
  api->SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
  api->SSL_CTX_ctrl(context, SSL_CTRL_MODE,
                    SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
  // SSL_CTX_set_session_cache_mode: the sessions go to KeepSession only.
  api->SSL_CTX_ctrl(context, SSL_CTRL_SET_SESS_CACHE_MODE,
                    SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE, nullptr);
  api->SSL_CTX_sess_set_new_cb(context, KeepSession);
  // A server that closes without close_notify ends the stream as one
  // that sends it: SMTP's replies carry their own ends (RFC 5321 4.2).
  api->SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
  if (TrustSource(options) != "none") {
    const int loaded = options.trustFile.empty()
                           ? api->SSL_CTX_set_default_verify_paths(context)
                           : api->SSL_CTX_load_verify_locations(context, options.trustFile.c_str(), nullptr);
    if (loaded != 1) {
      made.failure = Format(T("The trust file %s cannot be read"), options.trustFile.c_str());
      return made;
    }
    api->SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  }
  made.context = std::move(kept);
  return made;
}

// The key of the sessions of a server: the name the user gave, the port
// the socket is connected to, and what checked the server, so that a
// session is resumed only where the same checks were made.
std::string SessionKey(int socket, const TlsChannel::Options& options) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  int port = 0;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
    port = peer.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port)
                                      : ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
  return options.host + '\n' + std::to_string(port) + '\n' + TrustSource(options) + '\n' + options.pin;
}

}  // namespace

struct TlsChannel::State {
  const OpenSsl* api = nullptr;  // set with the context
  ContextStore::Context context;
  SSL* ssl = nullptr;
  std::string sessionKey;  // the key of the sessions this connection keeps
  ~State() {
    if (api != nullptr) api->SSL_free(ssl);
  }
};

TlsChannel::TlsChannel() : fState(std::make_unique<State>()) {}

TlsChannel::~TlsChannel() = default;

void TlsChannel::Prepare(const Options& options) { ContextStore::Shared().Prepare(options); }

status_t TlsChannel::Handshake(int socket, const Options& options, Clock::time_point deadline, int wake) {
  fSocket = socket;
  fWake = wake;
  fFailure.clear();
  if (fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK) != 0)
    return HandshakeFailure(B_ERROR, options);
  ContextStore::Made made = ContextStore::Shared().Get(options);
  if (made.context == nullptr) {
    fFailure = made.failure;
    return B_ERROR;
  }
  const OpenSsl* api = fState->api = LoadOpenSsl(&fFailure);
  fState->context = std::move(made.context);
  SSL_CTX* context = fState->context.get();
  const bool verify = options.verify && options.pin.empty();
  SSL* ssl = fState->ssl = api->SSL_new(context);
  if (ssl == nullptr || api->SSL_set_fd(ssl, socket) != 1) return HandshakeFailure(B_ERROR, options);
  if (IsNumericAddress(options.host)) {
    if (verify) api->X509_VERIFY_PARAM_set1_ip_asc(api->SSL_get0_param(ssl), options.host.c_str());
  } else {
    // SSL_set_tlsext_host_name, without the macro's C cast.
    api->SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                  const_cast<char*>(options.host.c_str()));
    if (verify) {
      api->SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      api->SSL_set1_host(ssl, options.host.c_str());
    }
  }
  fState->sessionKey = SessionKey(socket, options);
  if (SSL_SESSION* session = SessionStore::Shared().Take(fState->sessionKey)) {
    api->SSL_set_session(ssl, session);  // takes a reference of its own
    api->SSL_SESSION_free(session);
  }
  for (;;) {
    api->ERR_clear_error();
    int result;
    {
      SigpipeGuard guard;
      result = api->SSL_connect(ssl);
    }
    if (result == 1) {
      fSecure = true;
      const status_t checked = options.pin.empty() ? B_OK : CheckPin(options);
      if (checked == B_OK) KeepSessions();
      return checked;
    }
    const status_t waited = WaitFor(api->SSL_get_error(ssl, result), deadline);
    if (waited != B_OK) return HandshakeFailure(waited, options);
  }
}

void TlsChannel::KeepSessions() {
  const OpenSsl* api = fState->api;
  // TLS 1.3 sends its tickets after the handshake, to KeepSession; an
  // older version has its session now, resumed or not, and may resume it
  // again.
  api->SSL_set_ex_data(fState->ssl, 0, &fState->sessionKey);
  if (api->SSL_version(fState->ssl) != TLS1_3_VERSION)
    if (SSL_SESSION* session = api->SSL_get1_session(fState->ssl))
      SessionStore::Shared().Keep(api, fState->sessionKey, session);
}

status_t TlsChannel::CheckPin(const Options& options) {
  const OpenSsl* api = fState->api;
  X509* certificate = api->SSL_get1_peer_certificate(fState->ssl);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool digested =
      certificate != nullptr && api->X509_digest(certificate, api->EVP_sha256(), digest, &length) == 1;
  api->X509_free(certificate);
  if (digested && options.pin == std::string(reinterpret_cast<const char*>(digest), length)) return B_OK;
  fFailure = Format(T("The certificate of %s does not have the fingerprint that the account pins"),
                    options.host.c_str());
  return B_NOT_ALLOWED;
}

status_t TlsChannel::HandshakeFailure(status_t result, const Options& options) {
  const long verified = fState->ssl ? fState->api->SSL_get_verify_result(fState->ssl) : X509_V_OK;
  if (options.verify && options.pin.empty() && verified != X509_V_OK) {
    const bool otherHost =
        verified == X509_V_ERR_HOSTNAME_MISMATCH || verified == X509_V_ERR_IP_ADDRESS_MISMATCH;
    fFailure = Format(otherHost ? T("The certificate of %s is for another host")
                                : T("The certificate of %s is not trusted"),
                      options.host.c_str());
    return B_NOT_ALLOWED;
  }
  if (result == B_TIMED_OUT)
    fFailure = Format(T("%s did not complete the secure connection in time"), options.host.c_str());
  else fFailure = Format(T("The secure connection to %s failed"), options.host.c_str());
  return result == B_OK ? B_ERROR : result;
}

status_t TlsChannel::WaitFor(int sslError, Clock::time_point deadline) const {
  if (sslError == SSL_ERROR_WANT_READ) return wait_for_socket(fSocket, POLLIN, deadline, fWake);
  if (sslError == SSL_ERROR_WANT_WRITE) return wait_for_socket(fSocket, POLLOUT, deadline, fWake);
  return B_ERROR;
}

int32 TlsChannel::Read(void* buffer, size_t size, bool peek, Clock::time_point deadline) {
  if (fState->ssl == nullptr) return B_NO_INIT;
  const OpenSsl* api = fState->api;
  SSL* ssl = fState->ssl;
  const int length = int(std::min<size_t>(size, INT_MAX));
  // A read may write, to answer the peer: Transfer guards SIGPIPE for both.
  return Transfer(
      [=] { return peek ? api->SSL_peek(ssl, buffer, length) : api->SSL_read(ssl, buffer, length); },
      deadline);
}

int32 TlsChannel::Write(const void* buffer, size_t size, Clock::time_point deadline) {
  if (fState->ssl == nullptr) return B_NO_INIT;
  const OpenSsl* api = fState->api;
  SSL* ssl = fState->ssl;
  const int length = int(std::min<size_t>(size, INT_MAX));
  const int32 written = Transfer([=] { return api->SSL_write(ssl, buffer, length); }, deadline);
  return written == 0 ? B_ERROR : written;  // a stream the peer ended takes no more
}

int32 TlsChannel::Transfer(const std::function<int()>& call, Clock::time_point deadline) const {
  const OpenSsl* api = fState->api;
  for (;;) {
    api->ERR_clear_error();
    int result;
    {
      SigpipeGuard guard;
      result = call();
    }
    if (result > 0) return result;
    const int error = api->SSL_get_error(fState->ssl, result);
    if (error == SSL_ERROR_ZERO_RETURN) return 0;
    fFatal |= error == SSL_ERROR_SSL || error == SSL_ERROR_SYSCALL;
    const status_t waited = WaitFor(error, deadline);
    if (waited != B_OK) return waited;
  }
}

void TlsChannel::Close(Clock::time_point deadline) {
  if (!fSecure || fFatal) return;
  // SSL_shutdown returns 0 once its close_notify is written: the peer's
  // answer is not awaited, since nothing more is read.
  Transfer([api = fState->api, ssl = fState->ssl] { return api->SSL_shutdown(ssl) >= 0 ? 1 : -1; }, deadline);
  fSecure = false;
}
