// SPDX-License-Identifier: MIT
#include "platform/net/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/support/InterruptibleWaits.h"

namespace {

// Waits on a loopback port for the browser to bring the answer of a sign-in. The constructor opens
// the listener and an eventfd, Uri gives the address to redirect to, and Wait runs a poll loop on
// the calling thread. In that loop Accept takes in connections, Serve collects a request and
// compares its state, and Drop wipes and closes what is finished. A request with the expected
// state ends Wait with B_OK; one with another state gets an error page and the loop goes on.
// fConnections outlives a single Wait.
constexpr char kDonePage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmo</title></head>"
    "<body><p>Velmo has the answer of the sign-in. You may close this tab.</p></body></html>";
constexpr char kStrangerPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmo</title></head>"
    "<body><p>This answer does not belong to a sign-in that Velmo started.</p></body></html>";

void Answer(int socket, const char* status, const std::string& page) {
  // Content-Length and "Connection: close" tell the browser where the page ends and that no second
  // request will be answered on this socket.
  const std::string reply = std::string("HTTP/1.1 ") + status +
                            "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                            "Connection: close\r\nContent-Length: " +
                            std::to_string(page.size()) + "\r\n\r\n" + page;
  // The socket is non-blocking and the reply small: what does not fit in
  // the send buffer of a loopback socket is not waited for.
  [[maybe_unused]] ssize_t sent = send(socket, reply.data(), reply.size(), MSG_NOSIGNAL);
}

// The query of "GET /?QUERY HTTP/1.1"; false for another method or path.
bool RedirectQuery(const std::string& request, std::string* query) {
  const size_t lineEnd = request.find("\r\n");
  const std::string line = request.substr(0, lineEnd);
  if (line.rfind("GET /", 0) != 0) return false;
  // Index 4 is the '/' after "GET ". For "GET /?code=a&state=b HTTP/1.1" the target is
  // "/?code=a&state=b" and the query "code=a&state=b".
  const size_t targetEnd = line.find(' ', 4);
  if (targetEnd == std::string::npos) return false;
  const std::string target = line.substr(4, targetEnd - 4);
  if (target.rfind("/?", 0) != 0) return false;
  *query = target.substr(2);
  return true;
}

}  // namespace

struct LoopbackRedirect::Connection {
  int socket = -1;
  std::string request;
};

LoopbackRedirect::LoopbackRedirect() {
  fWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // The port stays 0, so the kernel picks a free one; getsockname below writes it back into
  // `address`. INADDR_LOOPBACK keeps the listener out of reach of other machines.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fWake < 0 || listener < 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // fListener is not set on this path, so the local descriptor has to be closed here. fWake is a
    // member and is left to the destructor.
    if (listener >= 0) close(listener);
    return;
  }
  fListener = listener;
  fPort = ntohs(address.sin_port);
}

LoopbackRedirect::~LoopbackRedirect() {
  while (!fConnections.empty()) Drop(fConnections.size() - 1);
  if (fListener >= 0) close(fListener);
  if (fWake >= 0) close(fWake);
}

// The numeric address matches the IPv4 listener; "localhost" could resolve to ::1, where this
// object does not listen.
std::string LoopbackRedirect::Uri() const { return "http://127.0.0.1:" + std::to_string(fPort) + "/"; }

void LoopbackRedirect::Accept() {
  for (;;) {
    // The loop empties the queue and ends when accept4 fails, which needs the non-blocking
    // listener: a blocking one would hang here once nobody is waiting.
    const int client = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;
    // At the limit the oldest connection gives way, so idle ones cannot keep the browser's request
    // out.
    if (fConnections.size() == kMaxConnections) Drop(0);
    fConnections.push_back({client, {}});
    fConnections.back().request.reserve(kMaxRequest);  // never grows: no copy left behind
  }
}

void LoopbackRedirect::Drop(size_t index) {
  wipe_text(&fConnections[index].request);
  close(fConnections[index].socket);
  fConnections.erase(fConnections.begin() + long(index));
}

// Returns true when the connection is finished, answered or not, and the caller should drop it;
// false keeps it for more data. `*query` and `*found` are set only when the state matches.
bool LoopbackRedirect::Serve(Connection* connection, const std::string& state, FormEncoding::Fields* query,
                             bool* found) {
  char buffer[4096];
  ssize_t got;
  while ((got = recv(connection->socket, buffer, sizeof buffer, 0)) > 0) {
    if (connection->request.size() + size_t(got) > kMaxRequest) {
      Answer(connection->socket, "431 Request Header Fields Too Large", "");
      return true;
    }
    connection->request.append(buffer, size_t(got));
  }
  explicit_bzero(buffer, sizeof buffer);
  // The head of the request is not complete yet. What came stays in `request`, and the next poll
  // reports the socket again when more arrives.
  if (got < 0 && (errno == EAGAIN || errno == EINTR) &&
      connection->request.find("\r\n\r\n") == std::string::npos)
    return false;
  if (got == 0 && connection->request.find("\r\n\r\n") == std::string::npos) return true;  // closed early
  std::string queryText;
  // A browser may ask for other things too, such as /favicon.ico; it gets a 404 and Wait goes on.
  if (!RedirectQuery(connection->request, &queryText)) {
    Answer(connection->socket, "404 Not Found", "");
    return true;
  }
  FormEncoding::Fields fields = FormEncoding::Decode(queryText);
  wipe_text(&queryText);
  const SecretText* given = FormEncoding::Find(fields, "state");
  if (given == nullptr || given->Text() != state) {
    Answer(connection->socket, "400 Bad Request", kStrangerPage);
    return true;
  }
  Answer(connection->socket, "200 OK", kDonePage);
  *query = std::move(fields);
  *found = true;
  return true;
}

status_t LoopbackRedirect::Wait(const std::string& state, Clock::time_point deadline,
                                FormEncoding::Fields* query, int ended) {
  if (fListener < 0) return B_ERROR;
  const int wake = fWake;
  InterruptibleWaits::Enrollment enrollment([wake] {
    // An eventfd takes writes of eight bytes, hence the uint64_t. The write makes fWake readable
    // and so ends a poll in progress.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
  });
  bool found = false;
  status_t result = B_TIMED_OUT;
  while (!found) {
    // The first three places are fixed, so connection i is at watch[i + 3]. poll passes over a
    // negative descriptor, so `ended` may be -1 when there is nothing to watch.
    std::vector<pollfd> watch = {{fListener, POLLIN, 0}, {fWake, POLLIN, 0}, {ended, POLLIN, 0}};
    for (const Connection& connection : fConnections) watch.push_back({connection.socket, POLLIN, 0});
    // Rounded up: with 0.4 ms left, rounding down would give 0 and end the wait before the
    // deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    // A wait longer than INT_MAX milliseconds is cut to what poll can take; when it runs out, the
    // loop works out the rest and polls again.
    const int ready = poll(watch.data(), watch.size(), int(std::min<int64_t>(left.count(), INT_MAX)));
    if (ready < 0 && errno != EINTR) {
      result = B_ERROR;
      break;
    }
    if (ready <= 0) continue;
    // Tested before any connection is served, so an interruption wins over a request that arrived
    // in the same round.
    if (watch[1].revents != 0) {
      result = B_INTERRUPTED;
      break;
    }
    // What came is served first: an opener that ends as the browser's
    // request comes loses nothing.
    for (size_t i = fConnections.size(); i-- > 0 && !found;)
      if (watch[i + 3].revents != 0 && Serve(&fConnections[i], state, query, &found)) Drop(i);
    // Must follow the serving loop: Accept adds and may drop connections, after which `watch` no
    // longer lines up with fConnections. The loop itself runs backwards because Drop(i) shifts
    // only the entries behind i, which it has already passed.
    if (watch[0].revents != 0) Accept();
    if (!found && watch[2].revents != 0) {
      result = B_CONNECTION_CLOSED;
      break;
    }
  }
  return found ? B_OK : result;
}
