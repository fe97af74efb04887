// SPDX-License-Identifier: MIT
#include "tests/support/ScriptedSmtpServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

using Clock = std::chrono::steady_clock;

// Plays a scripted SMTP conversation with one client on a thread of its own. The constructor
// listens on a free loopback port and starts Run, which accepts, plays the steps in order and,
// unless a step ended the conversation, reads until the client closes. Received bytes gather in
// fReceived under fLock for the test's calls, and fEnded marks the end. A byte in the stop pipe,
// which is never read out, wakes the thread's polls so that the destructor can end it early.
ScriptedSmtpServer::ScriptedSmtpServer(SmtpScript script) : fScript(std::move(script)) {
  fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Listening starts before the constructor returns, so a client can connect at once; the backlog
  // holds it until the thread accepts.
  if (fListener >= 0 && pipe2(fStopPipe, O_CLOEXEC) == 0 &&
      bind(fListener, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fListener, 1) == 0 &&
      getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    fPort = ntohs(address.sin_port);
  // Comes last, because Run reads the port, the listener and the pipe without a lock.
  fThread = std::thread(&ScriptedSmtpServer::Run, this);
}

ScriptedSmtpServer::~ScriptedSmtpServer() {
  // Must come before the join, or a thread waiting for a client that never connects would not end.
  // The descriptors are closed after the join, when the thread no longer uses them.
  if (fStopPipe[1] >= 0) (void)!write(fStopPipe[1], "x", 1);
  fThread.join();
  for (int fd : {fListener, fStopPipe[0], fStopPipe[1]})
    if (fd >= 0) close(fd);
}

// Waits for the end of the conversation, not for the first bytes; if the timeout passes first, it
// returns what has come so far.
std::string ScriptedSmtpServer::Received(Milliseconds timeout) {
  std::unique_lock lock(fLock);
  fChanged.wait_for(lock, timeout, [this] { return fEnded; });
  return fReceived;
}

// Returns what lies between the first DATA line and the last QUIT line. For
// "DATA\r\nHi\r\n.\r\nQUIT\r\n", start is 6 and quit is 13, which gives "Hi\r\n.\r\n", with the
// closing dot line included.
std::string ScriptedSmtpServer::ReceivedMessage() {
  constexpr std::string_view kData = "DATA\r\n";
  const std::string received = Received();
  const size_t data = received.find(kData);
  if (data == std::string::npos) return "";
  const size_t start = data + kData.size();
  const size_t quit = received.rfind("QUIT\r\n");
  // With no QUIT, quit is npos, and the count is then cut to the rest of the text. A QUIT before
  // the message is passed over.
  return received.substr(start, quit < start ? std::string::npos : quit - start);
}

std::string ScriptedSmtpServer::ReceivedSoFar() {
  std::lock_guard lock(fLock);
  return fReceived;
}

bool ScriptedSmtpServer::Accepted() {
  std::lock_guard lock(fLock);
  return fAccepted;
}

void ScriptedSmtpServer::Run() {
  int client = -1;
  if (fPort != 0) {
    pollfd watch[2] = {{fListener, POLLIN, 0}, {fStopPipe[0], POLLIN, 0}};
    while (poll(watch, 2, -1) < 0 && errno == EINTR) {}
    // If only the stop pipe woke the poll, client stays -1 and the thread goes straight to its
    // end.
    if (watch[0].revents & POLLIN) client = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
  }
  if (client >= 0) {
    int on = 1;
    // Sends small replies at once instead of holding them back to join them with later ones.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
      std::lock_guard lock(fLock);
      fAccepted = true;
    }
    if (Play(client)) ReadUntilClosed(client);
    close(client);
  }
  // Reached on every path, even without a client, so Received does not wait out its timeout for a
  // conversation that cannot come.
  std::lock_guard lock(fLock);
  fEnded = true;
  fChanged.notify_all();
}

// Plays the steps; false when the conversation is over (closed by the
// script or the client, or the server is stopping).
bool ScriptedSmtpServer::Play(int client) {
  for (const SmtpScript::Step& step : fScript.fSteps) {
    switch (step.kind) {
      case SmtpScript::Step::kSend:
        // MSG_NOSIGNAL makes a send to a client that has gone fail instead of raising SIGPIPE,
        // which would by default end the test program.
        if (send(client, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) != ssize_t(step.bytes.size()))
          return false;
        break;
      case SmtpScript::Step::kAwait:
        if (!AwaitBytes(client, step.bytes)) return false;
        break;
      case SmtpScript::Step::kPause:
        if (!PauseFor(client, step.duration)) return false;
        break;
      case SmtpScript::Step::kReadSlowly:
        if (!ReadSlowlyFor(client, step)) return false;
        break;
      case SmtpScript::Step::kClose:
        return false;
      case SmtpScript::Step::kReset: {
        // Lingering for no time makes the close that follows a reset.
        const linger abort = {1, 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        return false;
      }
      case SmtpScript::Step::kEndOutput:
        // Closes one direction only: the client sees end of file, while later steps can still read
        // what it sends.
        shutdown(client, SHUT_WR);
        break;
    }
  }
  return true;
}

// True means that the conversation goes on, not that bytes came: a timeout and an interrupted poll
// return true too, so callers loop. False means the client closed, an error came or the server is
// stopping.
bool ScriptedSmtpServer::ReadSome(int client, Milliseconds timeout) {
  pollfd watch[2] = {{client, POLLIN, 0}, {fStopPipe[0], POLLIN, 0}};
  int ready = poll(watch, 2, int(timeout.count()));
  if (ready < 0) return errno == EINTR;
  // Tested before the client's data, so a client that keeps sending cannot hold up the destructor.
  if (watch[1].revents) return false;
  if (ready == 0) return true;
  char buffer[64 * 1024];
  ssize_t got = recv(client, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  std::lock_guard lock(fLock);
  fReceived.append(buffer, size_t(got));
  fChanged.notify_all();
  return true;
}

// Only this thread writes fReceived, so it reads it here without the lock.
bool ScriptedSmtpServer::AwaitBytes(int client, const std::string& terminator) {
  // Starts after the previous match, so two steps that await "\r\n" need two line ends, not the
  // same one twice.
  size_t searchFrom = fAwaited;
  for (;;) {
    // After no match for "\r\n" in 100 new bytes, the next search starts at 99, where a lone "\r"
    // may be waiting for its "\n".
    size_t found = fReceived.find(terminator, searchFrom);
    if (found != std::string::npos) {
      fAwaited = found + terminator.size();
      return true;
    }
    // Only a terminator that straddles what is already here and what comes
    // next can start before the last few bytes: no quadratic rescans.
    searchFrom = std::max(fAwaited, fReceived.size() - std::min(fReceived.size(), terminator.size() - 1));
    if (!ReadSome(client, Milliseconds(100))) return false;
  }
}

bool ScriptedSmtpServer::PauseFor(int client, Milliseconds duration) {
  const Clock::time_point end = Clock::now() + duration;
  // Data arriving makes ReadSome return early, so the loop calls it again with the time left, and
  // the client's bytes are still recorded during the pause.
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
    if (!ReadSome(client, std::chrono::ceil<Milliseconds>(end - now))) return false;
  return true;
}

// The client's data waits in the socket between the reads, so the room
// the client sees fills up and stays as small as the portions allow.
bool ScriptedSmtpServer::ReadSlowlyFor(int client, const SmtpScript::Step& step) {
  const Clock::time_point end = Clock::now() + step.duration;
  // The time is checked only between rounds, so the last pause may run past the end by about one
  // period.
  while (Clock::now() < end) {
    if (!TakeWaiting(client, step.portion)) return false;
    if (!PauseWithoutReading(step.period)) return false;
  }
  return true;
}

// Takes up to `most` bytes that are already waiting, without blocking. Finding none is a success,
// since the step then simply pauses.
bool ScriptedSmtpServer::TakeWaiting(int client, size_t most) {
  std::string taken(most, '\0');
  size_t count = 0;
  while (count < most) {
    ssize_t got = recv(client, taken.data() + count, most - count, MSG_DONTWAIT);
    // 0 means the client closed. EAGAIN means nothing more is waiting and ends the loop on the
    // next line, while EINTR tries again.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
    if (got < 0 && errno != EINTR) break;
    if (got > 0) count += size_t(got);
  }
  std::lock_guard lock(fLock);
  fReceived.append(taken.data(), count);
  fChanged.notify_all();
  return true;
}

// Watches only the stop pipe, so arriving data does not end the pause. A signal may cut it short
// and still give true; false means the server is stopping.
bool ScriptedSmtpServer::PauseWithoutReading(Milliseconds duration) {
  pollfd stop{fStopPipe[0], POLLIN, 0};
  return poll(&stop, 1, int(duration.count())) == 0 || (stop.revents == 0 && errno == EINTR);
}

void ScriptedSmtpServer::ReadUntilClosed(int client) {
  // The 100 ms only sets how often the loop turns; the client and the stop pipe both wake the poll
  // at once.
  while (ReadSome(client, Milliseconds(100))) {}
}
