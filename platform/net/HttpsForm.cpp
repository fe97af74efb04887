// SPDX-License-Identifier: MIT
#include "platform/net/HttpsForm.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include "platform/support/BindFunction.h"
#include "platform/support/Translation.h"

namespace {

// libcurl and what it brings (libssh2, nghttp2, LDAP, Kerberos...) are
// loaded at the first token request, not at start.
// clang-format off
#define VELMO_CURL_FUNCTIONS(F) \
  F(curl_global_init) F(curl_easy_init) F(curl_easy_setopt) F(curl_easy_perform) F(curl_easy_getinfo) \
  F(curl_easy_cleanup) F(curl_easy_strerror) F(curl_slist_append) F(curl_slist_free_all)
// clang-format on

struct Curl {
// decltype keeps the exact type from curl.h, including the variadic form of curl_easy_setopt that
// Transfer::Set relies on.
#define VELMO_CURL_FIELD(name) decltype(&::name) name = nullptr;
  VELMO_CURL_FUNCTIONS(VELMO_CURL_FIELD)
#undef VELMO_CURL_FIELD
};

// Loaded and initialised once (curl_global_init is not thread-safe; the
// static's initialisation is); null when libcurl cannot be loaded.
const Curl* LoadCurl() {
  static const Curl* const api = []() -> const Curl* {
    static Curl functions;
    void* image = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (image == nullptr) return nullptr;
    bool bound = true;
#define VELMO_CURL_BIND(name) bound = bound && bind_function(image, #name, &functions.name);
    VELMO_CURL_FUNCTIONS(VELMO_CURL_BIND)
#undef VELMO_CURL_BIND
    if (!bound || functions.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    // Reached only when all names are bound and curl_global_init succeeded, so a non-null table is
    // ready for use. The image stays open because the pointers lead into it. A failure is kept as
    // well: later posts fail without another attempt to load.
    return &functions;
  }();
  return api;
}

// The reply as it comes, in a buffer reserved once so that no copy of it
// is left in freed memory; more than kMaxReply ends the transfer.
struct Received {
  std::string body;
  bool tooLong = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
  Received* received = static_cast<Received*>(user);
  const size_t bytes = size * count;
  // Taking fewer bytes than offered makes curl stop with a write error. With 262,000 bytes held, a
  // block of 144 still fits the limit of 262,144 and one of 145 does not. `tooLong` lets Post name
  // the real cause afterwards.
  if (received->body.size() + bytes > HttpsForm::kMaxReply) {
    received->tooLong = true;
    return 0;
  }
  received->body.append(data, bytes);
  return bytes;
}

// One easy handle, cleaned up at the end of its scope.
class Transfer {
 public:
  // curl_easy_init may return null, so Handle() has to be checked before options are set or the
  // transfer is run.
  explicit Transfer(const Curl* curl) : fCurl(curl), fHandle(curl->curl_easy_init()) {}
  ~Transfer() {
    if (fHandle != nullptr) fCurl->curl_easy_cleanup(fHandle);
    // curl keeps the pointer given as CURLOPT_HTTPHEADER and does not copy the list, so the list
    // is freed after the handle that refers to it.
    if (fHeaders != nullptr) fCurl->curl_slist_free_all(fHeaders);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* Handle() const { return fHandle; }
  template <typename Value>
  void Set(CURLoption option, Value value) {
    // curl_easy_setopt is variadic and reads its argument as the type the option calls for.
    // `value` goes on with its deduced type, so a numeric option must be given a long: 0L, not 0.
    fCurl->curl_easy_setopt(fHandle, option, value);
  }
  void AddHeader(const char* header) { fHeaders = fCurl->curl_slist_append(fHeaders, header); }
  curl_slist* Headers() const { return fHeaders; }

 private:
  const Curl* fCurl;
  CURL* fHandle;
  curl_slist* fHeaders = nullptr;
};

}  // namespace

status_t HttpsForm::Post(const std::string& url, const FormEncoding::Fields& fields,
                         const std::string& trustFile, Milliseconds timeout, Reply* reply,
                         std::string* failure) {
  // Reset before the first possible return, so a Reply used again shows nothing of an earlier post
  // when this one stops early.
  reply->status = 0;
  reply->body.Clear();
  const Curl* curl = LoadCurl();
  if (curl == nullptr) {
    *failure = T("the HTTPS library libcurl (libcurl.so.4) cannot be loaded");
    return B_ERROR;
  }
  Transfer transfer(curl);
  if (transfer.Handle() == nullptr) {
    *failure = T("libcurl could not start a transfer");
    return B_ERROR;
  }
  const SecretText body = FormEncoding::Encode(fields);
  Received received;
  received.body.reserve(kMaxReply);
  char error[CURL_ERROR_SIZE] = "";
  transfer.AddHeader("Accept: application/json");
  transfer.Set(CURLOPT_URL, url.c_str());
  transfer.Set(CURLOPT_PROTOCOLS_STR, "https");
  transfer.Set(CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its timeouts; signal handling belongs to the whole process
  // and would disturb other threads.
  transfer.Set(CURLOPT_NOSIGNAL, 1L);
  // curl reads 0 as no limit, so the exchange is bounded only when `timeout` is at least one
  // millisecond.
  transfer.Set(CURLOPT_TIMEOUT_MS, long(timeout.count()));
  transfer.Set(CURLOPT_SSL_VERIFYPEER, 1L);
  transfer.Set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trustFile.empty()) transfer.Set(CURLOPT_CAINFO, trustFile.c_str());
  // curl keeps this pointer without copying the form, so `body` must stay alive and unchanged
  // until curl_easy_perform returns. The size set next makes curl send by count instead of up to a
  // NUL.
  transfer.Set(CURLOPT_POSTFIELDS, body.Text().c_str());
  transfer.Set(CURLOPT_POSTFIELDSIZE, long(body.Text().size()));
  transfer.Set(CURLOPT_HTTPHEADER, transfer.Headers());
  transfer.Set(CURLOPT_WRITEFUNCTION, Receive);
  transfer.Set(CURLOPT_WRITEDATA, &received);
  transfer.Set(CURLOPT_ERRORBUFFER, error);
  const CURLcode result = curl->curl_easy_perform(transfer.Handle());
  // The code is fetched after a failure too: a reply stopped for its length can leave status 200
  // beside B_ERROR and an empty body. Callers must look at the returned status_t before
  // `reply->status`.
  curl->curl_easy_getinfo(transfer.Handle(), CURLINFO_RESPONSE_CODE, &reply->status);
  reply->body.SetTo(received.body.data(), received.body.size());
  wipe_text(&received.body);
  if (result == CURLE_OK) return B_OK;
  reply->body.Clear();
  // Tested first because curl itself would only report a failed write. Otherwise the error buffer
  // has the details, and the general text for the code stands in when that buffer is empty.
  if (received.tooLong)
    *failure = Format(T("the reply was longer than %s KiB"), std::to_string(kMaxReply / 1024).c_str());
  else *failure = error[0] != '\0' ? error : curl->curl_easy_strerror(result);
  return result == CURLE_OPERATION_TIMEDOUT ? B_TIMED_OUT : B_ERROR;
}
