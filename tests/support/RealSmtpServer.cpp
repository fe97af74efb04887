// SPDX-License-Identifier: MIT
#include "tests/support/RealSmtpServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Runs smtp_sink.py as a child process and learns what it received from files in a temporary
// folder. The constructors make the folder and turn the settings into options; Start then spawns
// the script and takes its first output line as the port, with 0 for failure. WaitForMessage and
// Lines read the folder afresh on each call. The destructor stops the child before it removes the
// folder.
const char kPython[] = "/usr/bin/python3";  // Debian's, which has python3-aiosmtpd

std::string SinkScript() { return (fs::path(__FILE__).parent_path() / "smtp_sink.py").string(); }

// The whole file, or an empty string.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Reads the first line the child writes to fd, waiting at most timeout.
std::string ReadFirstLine(int fd, std::chrono::milliseconds timeout) {
  // The deadline is fixed once and the rest recomputed for each byte, so a child that writes
  // slowly cannot stretch the wait.
  const Clock::time_point end = Clock::now() + timeout;
  std::string line;
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    pollfd watch{fd, POLLIN, 0};
    // Rounded up, because 0.4 ms left would otherwise become a poll of 0 ms that gives up early.
    if (poll(&watch, 1, int(std::chrono::ceil<std::chrono::milliseconds>(end - now).count())) <= 0) break;
    char c;
    // End of stream also ends the line, and whatever came before it or before the timeout is
    // returned.
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

}  // namespace

RealSmtpServer::RealSmtpServer(Milliseconds timeout) : RealSmtpServer(Security(), timeout) {}

bool RealSmtpServer::MakeFolder() {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char folder[] = "/tmp/velmo-smtp-XXXXXX";
  if (!mkdtemp(folder)) return false;
  fFolder = folder;
  return true;
}

RealSmtpServer::RealSmtpServer(uint16 port, Milliseconds timeout) {
  if (MakeFolder() && !Start({"--port", std::to_string(port)}, timeout)) fPort = 0;
}

RealSmtpServer::RealSmtpServer(const Security& security, Milliseconds timeout) {
  if (!MakeFolder()) return;
  std::vector<std::string> options;
  // The key goes along only with a certificate, just as the password and methods below go only
  // with a user.
  if (!security.certificate.empty())
    options.insert(options.end(), {"--cert", security.certificate, "--key", security.key});
  if (security.implicitTls) options.push_back("--implicit-tls");
  if (security.pipelining) options.push_back("--pipelining");
  if (!security.refused.empty()) options.insert(options.end(), {"--refuse", security.refused});
  if (!security.greylisted.empty()) options.insert(options.end(), {"--greylist", security.greylisted});
  if (security.port != 0) options.insert(options.end(), {"--port", std::to_string(security.port)});
  if (!security.user.empty())
    options.insert(options.end(),
                   {"--user", security.user, "--password", security.password, "--methods", security.methods});
  if (!security.token.empty()) options.insert(options.end(), {"--token", security.token});
  if (security.forgeSignature) options.push_back("--forge-signature");
  if (!security.refusal.empty()) options.insert(options.end(), {"--refusal", security.refusal});
  if (!Start(options, timeout)) fPort = 0;
}

std::vector<std::string> RealSmtpServer::Lines() const {
  std::vector<std::string> lines;
  // A file that does not exist yet reads as empty and gives no lines.
  std::istringstream text(ReadWhole(fs::path(fFolder) / "lines"));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

bool RealSmtpServer::Start(const std::vector<std::string>& options, Milliseconds timeout) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string script = SinkScript();
  // These pointers borrow from script, fFolder and options, which must stay alive and unchanged
  // until posix_spawn returns.
  std::vector<char*> argv = {const_cast<char*>(kPython), const_cast<char*>(script.c_str()),
                             const_cast<char*>(fFolder.c_str())};
  for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
  argv.push_back(nullptr);
  // No signal blocked: a program under test may have blocked SIGTERM on
  // this thread, and the server must still stop when it is sent one.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  const bool spawned = posix_spawn(&fChild, kPython, &actions, &attributes, argv.data(), environ) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the write end open, a child that dies early would never show as end
  // of stream, and the read below would last the whole timeout.
  close(out[1]);
  // After a failed spawn the pid is unspecified; -1 keeps the destructor from signalling some
  // other process.
  if (!spawned) fChild = -1;
  const std::string port = spawned ? ReadFirstLine(out[0], timeout) : "";
  // From here on, anything more the child writes to its standard output fails.
  close(out[0]);
  // atoi gives 0 for an empty or non-numeric line, so a failed spawn, a timeout and an early exit
  // all end as port 0. A child that did start stays in fChild for the destructor.
  fPort = uint16(atoi(port.c_str()));
  return fPort != 0;
}

RealSmtpServer::~RealSmtpServer() {
  // Waiting reaps the child and makes sure that it no longer writes into the folder removed next.
  // The wait has no limit, so the script must end on SIGTERM.
  if (fChild > 0) {
    kill(fChild, SIGTERM);
    waitpid(fChild, nullptr, 0);
  }
  if (!fFolder.empty()) {
    // With an error_code, a file that cannot be removed does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(fFolder, ignored);
  }
}

RealSmtpServer::Message RealSmtpServer::WaitForMessage(int index, Milliseconds timeout) const {
  const fs::path base = fs::path(fFolder) / std::to_string(index);
  const fs::path data = base.string() + ".eml", envelope = base.string() + ".envelope";
  Message message;
  // Only the .eml file is waited for, so the envelope has to be complete by the time that one
  // appears. On a timeout the message returned has found unset.
  if (!Eventually([&] { return fs::exists(data); }, timeout)) return message;
  message.found = true;
  message.data = ReadWhole(data);
  std::istringstream lines(ReadWhole(envelope));
  for (std::string line; std::getline(lines, line);) {
    // The key ends at the first space: "to a@b" gives "to" and "a@b". Each line needs that space,
    // as substr throws without it.
    const std::string key = line.substr(0, line.find(' ')), value = line.substr(key.size() + 1);
    if (key == "helo") message.helo = value;
    if (key == "from") message.from = value;
    // One "to" line stands for one recipient, so these add up where the other keys overwrite.
    if (key == "to") message.to.push_back(value);
    if (key == "tls") message.tls = value;
  }
  return message;
}
