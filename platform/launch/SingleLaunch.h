// SPDX-License-Identifier: MIT
// Single launch: one running instance per application signature.
//
// The first instance listens on a local stream socket in a folder private
// to the user (RuntimeFolder) and holds an advisory lock on a lock file
// beside it for as long as it runs. A later launch connects and hands over
// its whole argument list (ArgvHandOver), waits for the instance to
// acknowledge it, and can then exit without starting the display. Holding
// the lock is what makes an instance the owner: two launches at the same
// moment cannot both take it, and a socket left by a crashed instance is
// stale because its lock went with the process, so the next start removes
// it. Both sides check that the peer runs as the same user.
//
// A launch never runs as a second instance while a live one holds the
// lock: when it cannot hand over (the instance is quitting, or too busy to
// answer), it keeps trying and waits for the lock, for a bounded time,
// and then gives up with a message (kRefused). Only where no private
// folder can hold the socket does a launch run alone (kUnavailable).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/launch/HandOverListener.h"
#include "platform/launch/LocalSocket.h"
#include "platform/support/SupportDefs.h"

class SingleLaunch {
 public:
  // Called on the listener's own thread with each argument list (argv[0]
  // included) that a later launch handed over; it should post the list to
  // the application's thread, return at once, and answer once the list was
  // taken (or was not: the instance has begun to quit). See
  // HandOverListener.
  using Receiver = HandOverListener::Receiver;
  using Answer = HandOverListener::Answer;

  enum class Outcome {
    kFirstInstance,  // this process owns the signature and now listens
    kHandedOver,     // the running instance took the arguments: exit 0
    kUnavailable,    // no private folder where the socket fits: run
                     // alone (Problem() says why)
    kRefused,        // a live instance holds the lock but did not take the
                     // arguments in time, or they are too large to hand
                     // over: do not run (Problem() says why)
  };

  // How long a launch tries to hand over or become the instance; how long
  // the listener waits for a client's bytes, and for the application to
  // answer a hand-over.
  static constexpr int kClientTimeoutMs = 5000;
  static constexpr int kListenerReadTimeoutMs = 2000;
  static constexpr int kAnswerTimeoutMs = 3000;

  // `signature` names the application ("application/x-vnd.Velmo"); it is
  // copied. Nothing happens until Start.
  explicit SingleLaunch(const char* signature);
  // Stops listening, removes the socket and releases the lock when this
  // object owned them.
  ~SingleLaunch();
  SingleLaunch(const SingleLaunch&) = delete;
  SingleLaunch& operator=(const SingleLaunch&) = delete;

  // Becomes the instance for the signature, or hands `arguments` and the
  // launch's activation token (ArgvHandOver::LaunchToken) to the one that
  // runs. `receiver` is kept and used only for kFirstInstance;
  // when it is null, the socket listens but no thread serves it until
  // SetReceiver (later launches wait in its backlog meanwhile), so that a
  // launcher starts no thread before the program is loaded.
  // Call once.
  Outcome Start(const std::vector<std::string>& arguments, Receiver receiver);
  // Starts serving later launches, whose lists go to `receiver` (not
  // null); for an owner started without one. Otherwise does nothing.
  void SetReceiver(Receiver receiver);
  // True after Start made this process the instance.
  bool IsOwner() const { return fListener != nullptr || fListening.IsValid(); }
  // Ends the process as `outcome` of Start asks: status 0 when handed
  // over; status 1, with Problem() on standard error, when refused. Prints
  // Problem() as a warning when unavailable and returns, as for the first
  // instance.
  void Conclude(Outcome outcome) const;

  // The launch that the executable started before it loaded the program,
  // left for the application object to take over (with its lock, socket
  // and listener), once. TakeLeft gives null when none was left.
  static void Leave(std::unique_ptr<SingleLaunch> launch);
  static std::unique_ptr<SingleLaunch> TakeLeft();

  // A started launch as plain data, to pass it from a launcher to the
  // program it loads: the two may each have their own copy of this library
  // and of the C++ library, so no object of either crosses. The strings
  // belong to the SingleLaunch it was released from.
  struct Held {
    const char* signature;
    const char* socketPath;
    const char* lockPath;
    int lockFd;       // -1 unless the launch became the owner
    int listeningFd;  // listening, not yet served; -1 likewise
  };
  // Gives this launch's lock and listening socket to the result; this
  // object then owns neither and must outlive the result's strings. Only
  // for an owner started without a receiver, or a launch that is no owner.
  Held Release();
  // A launch that owns what `held` names, as Release left it.
  static std::unique_ptr<SingleLaunch> Adopt(const Held& held);

  // The socket's path for this signature, or "" when no private folder
  // holds a path short enough for a local socket.
  const std::string& SocketPath() const { return fSocketPath; }
  // For kUnavailable and kRefused: what went wrong, as one sentence.
  const std::string& Problem() const { return fProblem; }

  // Stops taking hand-overs (a launch then waits for this instance to end)
  // or takes them again; for the owner, from any thread, never blocking.
  void SetAccepting(bool accepting);

  // The folder for the socket of the program with `signature`:
  // $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user
  // that neither group nor others can write; else the program's folder
  // below $XDG_CACHE_HOME (default ~/.cache), named by the signature's
  // subtype in lower case without "x-vnd." ("application/x-vnd.Velmo" has
  // ~/.cache/velmo), created with mode 0700 and checked the same way. A
  // folder where the signature's socket would not fit a local socket
  // address (108 bytes) is passed over. "" when none will do.
  static std::string RuntimeFolder(const std::string& signature);

  // Client side alone: connects to `socketPath`, sends `arguments` and
  // waits up to `timeoutMs` for the acknowledgement. B_OK once the
  // instance took them; B_ENTRY_NOT_FOUND when nothing listens there;
  // B_NOT_ALLOWED when the listener runs as another user; B_TIMED_OUT,
  // B_ERROR (refused) or the encoder's error otherwise.
  static status_t HandOver(const std::string& socketPath, const std::vector<std::string>& arguments,
                           int timeoutMs);

 private:
  Outcome BecomeOwner(Receiver receiver);
  static status_t HandOverBytes(const std::string& socketPath, const std::string& bytes, int timeoutMs);

  std::string fSignature;
  std::string fProblem;
  std::string fSocketPath;
  std::string fLockPath;
  int fLockFd = -1;
  LocalSocket fListening;  // listening, not yet served (SetReceiver)
  std::unique_ptr<HandOverListener> fListener;
};
