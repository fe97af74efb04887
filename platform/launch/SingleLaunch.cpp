// SPDX-License-Identifier: MIT
#include "platform/launch/SingleLaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/launch/ArgvHandOver.h"
#include "platform/launch/HandOverListener.h"
#include "platform/launch/LocalSocket.h"
#include "platform/support/Translation.h"

namespace {

// A folder this user owns that no one else can write to.
bool IsPrivateFolder(const std::string& path, bool followLinks) {
  struct stat info;
  // lstat describes a link itself, which is not a directory, so without followLinks a link in the
  // folder's place is rejected.
  int result = followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
  return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

bool Fits(const std::string& folder, const std::string& socketName) {
  return LocalSocket::FitsAddress(folder + "/" + socketName);
}

// Makes `path` and its missing parents with mode 0700.
void MakeFolders(const std::string& path) {
  // Starts at 1 to skip the root's slash: "/home/u/.cache" makes "/home" and "/home/u" here and
  // the whole path below. Results are ignored since most parents exist already; RuntimeFolder
  // checks the final folder.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), S_IRWXU);
  mkdir(path.c_str(), S_IRWXU);
}

// The signature as a file name: every byte outside [A-Za-z0-9._-] becomes '_'.
std::string FileNameFor(const std::string& signature) {
  std::string name = signature;
  for (char& c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return name;
}

// The program's own folder name below the cache home, from its signature:
// the subtype in lower case without the vendor tree's "x-vnd."
// ("application/x-vnd.Velmo" is "velmo"). A subtype that leaves no name
// (or only dots) gives the whole signature as a file name.
std::string CacheNameFor(const std::string& signature) {
  // Without a '/', find gives npos, and npos + 1 wraps to 0, so the whole signature is kept.
  std::string name = signature.substr(signature.find('/') + 1);
  for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
  constexpr std::string_view kVendorTree = "x-vnd.";
  if (name.starts_with(kVendorTree)) name.erase(0, kVendorTree.size());
  name = FileNameFor(name);
  // A name of "." or ".." would lead to the cache home or its parent. "application/.." therefore
  // becomes "application_..".
  return name.find_first_not_of('.') == std::string::npos ? FileNameFor(signature) : name;
}

std::string CacheFolder(const std::string& signature) {
  const std::string name = CacheNameFor(signature);
  const char* cache = getenv("XDG_CACHE_HOME");
  if (IsAbsolute(cache)) return std::string(cache) + "/" + name;
  const char* home = getenv("HOME");
  if (IsAbsolute(home)) return std::string(home) + "/.cache/" + name;
  return "";
}

}  // namespace

// A null or empty signature leaves the paths and fProblem empty: Start then gives kUnavailable and
// Conclude prints no warning. Adopt relies on this to get a blank object.
SingleLaunch::SingleLaunch(const char* signature) : fSignature(signature ? signature : "") {
  if (fSignature.empty()) return;
  const std::string name = FileNameFor(fSignature);
  std::string folder = RuntimeFolder(fSignature);
  if (folder.empty()) {
    fProblem =
        T("no private folder can hold the single-launch socket (too long a path, or not private); running "
          "alone");
    return;
  }
  fSocketPath = folder + "/" + name + ".socket";
  fLockPath = folder + "/" + name + ".lock";
}

// The lock is let go last. While it is held no other launch can become owner, so the unlink can
// only remove this instance's socket; after the close it could remove a successor's. A launch that
// is not the owner leaves the path alone, as it may belong to the running instance.
SingleLaunch::~SingleLaunch() {
  if (IsOwner()) {
    fListener.reset();
    fListening = LocalSocket();
    unlink(fSocketPath.c_str());
  }
  if (fLockFd >= 0) close(fLockFd);
}

std::string SingleLaunch::RuntimeFolder(const std::string& signature) {
  const std::string socketName = FileNameFor(signature) + ".socket";
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (IsAbsolute(runtime) && IsPrivateFolder(runtime, true) && Fits(runtime, socketName)) return runtime;
  std::string cache = CacheFolder(signature);
  // Tested before MakeFolders, so that no folder is created for a path too long to use.
  if (cache.empty() || !Fits(cache, socketName)) return "";
  MakeFolders(cache);
  return IsPrivateFolder(cache, false) ? cache : "";
}

void SingleLaunch::SetAccepting(bool accepting) {
  if (fListener) fListener->SetAccepting(accepting);
}

// Each round tries to hand over first and to take the lock second, so a launch ends up as client
// or owner whichever way the other instance is going. Any hand-over failure, a refusal included,
// leads on to the lock.
SingleLaunch::Outcome SingleLaunch::Start(const std::vector<std::string>& arguments, Receiver receiver) {
  if (fSocketPath.empty() || fLockFd >= 0) return Outcome::kUnavailable;
  std::string bytes;
  // A list that cannot be encoded does not end the launch here: a first instance has nobody to
  // send it to, so the lock is still tried once.
  const bool fits = ArgvHandOver::Encode(arguments, bytes, ArgvHandOver::LaunchToken()) == B_OK;
  auto deadline = LocalSocket::Clock::now() + std::chrono::milliseconds(kClientTimeoutMs);
  for (;;) {
    // Each attempt gets what remains of the total: after 1200 of the 5000 ms, 3800. The floor of 1
    // below keeps a spent budget from going negative.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LocalSocket::Clock::now());
    if (fits && HandOverBytes(fSocketPath, bytes, int(std::max<int64_t>(left.count(), 1))) == B_OK)
      return Outcome::kHandedOver;
    // The lock file is opened only now: a launch that hands over at once
    // never needs it.
    if (fLockFd < 0)
      fLockFd = open(fLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fLockFd < 0) {
      fProblem = T("the single-launch lock file cannot be opened; running alone");
      return Outcome::kUnavailable;
    }
    // Nobody took them: no instance runs, or it is starting, or quitting.
    // The lock tells which; while another holds it, try again.
    if (flock(fLockFd, LOCK_EX | LOCK_NB) == 0) return BecomeOwner(std::move(receiver));
    if (!fits) {
      fProblem = T("not started: the arguments are too large to hand to the instance that runs");
      return Outcome::kRefused;
    }
    // Checked after both attempts, so even a late round tries the hand-over and the lock before
    // giving up.
    if (LocalSocket::Clock::now() >= deadline) {
      fProblem = T("not started: the instance that runs did not take the arguments in time");
      return Outcome::kRefused;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// With the lock held no live instance owns the socket, so whatever is at
// its path was left by a crash and can go.
SingleLaunch::Outcome SingleLaunch::BecomeOwner(Receiver receiver) {
  // bind fails on a path that exists, so the old socket has to go first.
  unlink(fSocketPath.c_str());
  int error = 0;
  fListening = LocalSocket::Listen(fSocketPath, &error);
  if (!fListening.IsValid()) {
    // Keeping the lock without a socket would make later launches wait for an instance they cannot
    // reach, and then be refused.
    close(fLockFd);
    fLockFd = -1;
    fProblem = T("the single-launch socket cannot be made; running alone");
    return Outcome::kUnavailable;
  }
  if (receiver) SetReceiver(std::move(receiver));
  return Outcome::kFirstInstance;
}

// Works once: fListening goes to the listener, and from then on fListener is what keeps IsOwner
// true.
void SingleLaunch::SetReceiver(Receiver receiver) {
  if (!fListening.IsValid()) return;
  fListener = std::make_unique<HandOverListener>(fSocketPath, std::move(fListening), std::move(receiver),
                                                 kListenerReadTimeoutMs, kAnswerTimeoutMs);
}

void SingleLaunch::Conclude(Outcome outcome) const {
  const char* program = program_invocation_short_name;
  switch (outcome) {
    case Outcome::kHandedOver:
      // The running instance has the arguments; this launch ends here,
      // before the program has made a window or touched its settings.
      std::exit(0);
    case Outcome::kRefused:
      fprintf(stderr, "%s: %s\n", program, fProblem.c_str());
      std::exit(1);
    case Outcome::kUnavailable:
      if (!fProblem.empty()) fprintf(stderr, T("%s: warning: %s\n"), program, fProblem.c_str());
      break;
    case Outcome::kFirstInstance:
      break;
  }
}

namespace {
std::mutex gLeftLock;
std::unique_ptr<SingleLaunch> gLeft;  // guarded by gLeftLock
}  // namespace

void SingleLaunch::Leave(std::unique_ptr<SingleLaunch> launch) {
  std::lock_guard<std::mutex> hold(gLeftLock);
  gLeft = std::move(launch);
}

std::unique_ptr<SingleLaunch> SingleLaunch::TakeLeft() {
  std::lock_guard<std::mutex> hold(gLeftLock);
  // The move empties gLeft while the lock is still held, so two callers cannot get the same
  // launch.
  return std::move(gLeft);
}

// With both descriptors at -1 the destructor neither unlinks the socket nor drops the lock; that
// duty passes to the launch that Adopt makes.
SingleLaunch::Held SingleLaunch::Release() {
  assert(!fListener && "a served launch stays where its listener runs");
  Held held = {fSignature.c_str(), fSocketPath.c_str(), fLockPath.c_str(), fLockFd, fListening.Release()};
  fLockFd = -1;
  return held;
}

std::unique_ptr<SingleLaunch> SingleLaunch::Adopt(const Held& held) {
  // The null signature skips the folder search, so the paths come from `held` and not from a
  // second look at the environment.
  auto launch = std::unique_ptr<SingleLaunch>(new SingleLaunch(nullptr));
  launch->fSignature = held.signature;
  launch->fSocketPath = held.socketPath;
  launch->fLockPath = held.lockPath;
  launch->fLockFd = held.lockFd;
  launch->fListening = LocalSocket(held.listeningFd);
  return launch;
}

status_t SingleLaunch::HandOver(const std::string& socketPath, const std::vector<std::string>& arguments,
                                int timeoutMs) {
  std::string bytes;
  status_t encoded = ArgvHandOver::Encode(arguments, bytes);
  if (encoded != B_OK) return encoded;
  return HandOverBytes(socketPath, bytes, timeoutMs);
}

// The exchange is one connection: all the bytes, the end of the stream, then a single reply byte.
// One deadline covers the sending and the wait for the reply.
status_t SingleLaunch::HandOverBytes(const std::string& socketPath, const std::string& bytes, int timeoutMs) {
  auto deadline = LocalSocket::Clock::now() + std::chrono::milliseconds(timeoutMs);
  int error = 0;
  LocalSocket socket = LocalSocket::Connect(socketPath, &error);
  if (!socket.IsValid())
    return error == ENOENT || error == ECONNREFUSED || error == EAGAIN ? B_ENTRY_NOT_FOUND : B_ERROR;
  // Checked before anything is sent, so the arguments do not reach another user's process.
  if (!socket.PeerIsSameUser()) return B_NOT_ALLOWED;
  if (!socket.SendAll(bytes.data(), bytes.size(), deadline)) return B_ERROR;
  socket.EndSending();
  char reply = 0;
  while (socket.WaitUntil(POLLIN, deadline)) {
    long received = socket.ReceiveSome(&reply, 1, &error);
    if (received == 1) return reply == HandOverListener::kAcknowledgement ? B_OK : B_ERROR;
    // The end of the stream without a reply byte means the list was not acknowledged. EAGAIN only
    // means that poll woke with nothing to read, so the wait resumes.
    if (received == 0 || error != EAGAIN) return B_ERROR;
  }
  return B_TIMED_OUT;
}
