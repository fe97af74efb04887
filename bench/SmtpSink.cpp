// SPDX-License-Identifier: MIT
#include "SmtpSink.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace {

bool Reply(int client, const char* text) { return send(client, text, strlen(text), MSG_NOSIGNAL) >= 0; }

// The first CR LF "." CR LF wholly inside [from, end), or null. Looks for
// the dot first: glibc's memmem is slower than the clients measured.
const char* FindMarker(const char* from, const char* end) {
  for (const char* dot = from + 2; dot < end - 2; dot++) {
    dot = static_cast<const char*>(memchr(dot, '.', size_t(end - 2 - dot)));
    if (!dot) return nullptr;
    if (memcmp(dot - 2, "\r\n.\r\n", 5) == 0) return dot - 2;
  }
  return nullptr;
}

}  // namespace

SmtpSink::SmtpSink() {
  fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fListener < 0 || bind(fListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(fListener, 16) != 0 ||
      getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  fPort = ntohs(address.sin_port);
  fThread = std::thread([this] { Run(); });
}

SmtpSink::~SmtpSink() {
  fStopping = true;
  if (fThread.joinable()) fThread.join();
  if (fListener >= 0) close(fListener);
}

std::vector<double> SmtpSink::Conversations() const {
  const std::lock_guard<std::mutex> lock(fMutex);
  return fConversations;
}

void SmtpSink::Run() {
  while (!fStopping) {
    pollfd watch{fListener, POLLIN, 0};
    if (poll(&watch, 1, 100) <= 0) continue;
    const int client = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const auto start = std::chrono::steady_clock::now();
    if (Serve(client)) {
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      const std::lock_guard<std::mutex> lock(fMutex);
      fConversations.push_back(took.count());
    }
    close(client);
  }
}

// Reads commands line by line; inside DATA only the end marker matters,
// looked for across the edges of the reads.
bool SmtpSink::Serve(int client) {
  static constexpr char kMarker[] = "\r\n.\r\n";
  if (!Reply(client, "220 sink ready\r\n")) return false;
  std::string line;
  bool inData = false;
  std::string tail;  // the last bytes of the data, for a marker split across reads
  char buffer[256 * 1024];
  for (;;) {
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    for (ssize_t at = 0; at < got;) {
      if (inData) {
        const size_t left = size_t(got - at);
        // A marker that begins in the previous read can only end in the
        // first four bytes of this one.
        const std::string window = tail + std::string(buffer + at, std::min<size_t>(left, 4));
        const size_t straddling = window.find(kMarker);
        const char* inside =
            straddling == std::string::npos ? FindMarker(buffer + at, buffer + got) : nullptr;
        if (straddling == std::string::npos && !inside) {
          tail += std::string(buffer + got - std::min<size_t>(left, 4), std::min<size_t>(left, 4));
          tail.erase(0, tail.size() > 4 ? tail.size() - 4 : 0);
          break;
        }
        at = inside ? inside - buffer + 5 : at + ssize_t(straddling + 5 - tail.size());
        inData = false;
        tail.clear();
        if (!Reply(client, "250 2.0.0 taken\r\n")) return false;
        continue;
      }
      const char* lf = static_cast<const char*>(memchr(buffer + at, '\n', size_t(got - at)));
      const ssize_t end = lf ? lf - buffer + 1 : got;
      line.append(buffer + at, size_t(end - at));
      at = end;
      if (!lf) continue;
      if (line.rfind("DATA", 0) == 0) {
        inData = true;
        tail = "\r\n";  // the data may end at once with ".\r\n"
        if (!Reply(client, "354 go ahead\r\n")) return false;
      } else if (line.rfind("QUIT", 0) == 0) {
        Reply(client, "221 bye\r\n");
        return true;
      } else if (!Reply(client, "250 ok\r\n")) {
        return false;
      }
      line.clear();
    }
  }
}
