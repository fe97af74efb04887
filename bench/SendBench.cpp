// Time and peak memory of sending a 20 MB body through VelmoConnection to
// a local server. The server (the scripted test server) runs in a child
// process so that what it records does not count. Target: peak resident
// memory under four times the body size.
//
// Usage: send_bench [megabytes]   (default 20)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "delivery/VelmoConnection.h"
#include "tests/support/ScriptedSmtpServer.h"

namespace {

// Peak resident set of this process, in KiB (VmHWM of /proc/self/status).
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Lines of 72 characters, one in eight beginning with a dot so that
// dot-stuffing has work to do.
std::string Body(size_t size) {
  std::string body;
  body.reserve(size);
  for (size_t line = 0; body.size() < size; line++) {
    body += line % 8 == 0 ? '.' : 'L';
    body += std::string(70, 'a' + char(line % 26));
    body += '\n';
  }
  return body;
}

// Runs the server in a child; returns its port through the pipe.
pid_t StartServer(uint16* port) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    ScriptedSmtpServer server(SmtpScript::Successful());
    uint16 listening = server.Port();
    (void)!write(channel[1], &listening, sizeof listening);
    server.Received(std::chrono::minutes(5));
    _exit(0);
  }
  close(channel[1]);
  if (read(channel[0], port, sizeof *port) != ssize_t(sizeof *port)) *port = 0;
  close(channel[0]);
  return child;
}

bool SendMail(uint16 port, const std::string& body) {
  VelmoConnection c("127.0.0.1", port);
  return c.Exists() && c.Worked() && c.Create() && c.Connect() && c.ReceiveData() >= 0 &&
         c.Identify() && c.SendExpd("me@example.org") && c.SendDest("you@example.net") &&
         c.SendData("Bench", body.c_str()) && c.Quit();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? size_t(std::atol(argv[1])) : 20;
  uint16 port = 0;
  const pid_t server = StartServer(&port);
  if (server < 0 || port == 0) {
    std::fprintf(stderr, "send_bench: the server did not start\n");
    return 1;
  }
  const long before = PeakKiB();
  const std::string body = Body(megabytes << 20);
  const auto start = std::chrono::steady_clock::now();
  const bool sent = SendMail(port, body);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = PeakKiB();
  waitpid(server, nullptr, 0);
  const double bodyKiB = double(body.size()) / 1024;
  std::printf("body %.1f MiB, sent %s in %.3f s (%.1f MiB/s)\n", bodyKiB / 1024, sent ? "ok" : "FAILED",
              seconds, bodyKiB / 1024 / seconds);
  std::printf("peak resident %.1f MiB (%.1f MiB before the body): %.2f x the body\n", double(peak) / 1024,
              double(before) / 1024, double(peak) / bodyKiB);
  return sent ? 0 : 1;
}
