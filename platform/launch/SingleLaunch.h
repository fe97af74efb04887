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
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class HandOverListener;

class SingleLaunch {
 public:
  // Called on the listener's own thread with each argument list (argv[0]
  // included) that a later launch handed over; it should post the list to
  // the application's thread and return at once.
  using Receiver = std::function<void(std::vector<std::string> arguments)>;

  enum class Outcome {
    kFirstInstance,  // this process owns the signature and now listens
    kHandedOver,     // the running instance took the arguments: exit 0
    kUnavailable,    // no private folder, or no instance could be reached
                     // or become owner in time: run as a plain instance
  };

  // How long a launch waits for an instance that is starting, and for an
  // acknowledgement; and how long the listener waits for a client's bytes.
  static constexpr int kClientTimeoutMs = 5000;
  static constexpr int kListenerReadTimeoutMs = 2000;

  // `signature` names the application ("application/x-vnd.Velmo"); it is
  // copied. Nothing happens until Start.
  explicit SingleLaunch(const char* signature);
  // Stops listening, removes the socket and releases the lock when this
  // object owned them.
  ~SingleLaunch();
  SingleLaunch(const SingleLaunch&) = delete;
  SingleLaunch& operator=(const SingleLaunch&) = delete;

  // Becomes the instance for the signature, or hands `arguments` to the
  // one that runs. `receiver` is kept and used only for kFirstInstance;
  // when it is null, the socket listens but no thread serves it until
  // SetReceiver (later launches wait in its backlog meanwhile), so that a
  // launcher starts no thread before the program is loaded.
  // Call once.
  Outcome Start(const std::vector<std::string>& arguments, Receiver receiver);
  // Starts serving later launches, whose lists go to `receiver` (not
  // null); for an owner started without one. Otherwise does nothing.
  void SetReceiver(Receiver receiver);
  // True after Start made this process the instance.
  bool IsOwner() const { return fListener != nullptr || fListenFd >= 0; }

  // The launch that the executable started before it loaded the program,
  // left for the application object to take over (with its lock, socket
  // and listener), once. TakeLeft gives null when none was left.
  static void Leave(std::unique_ptr<SingleLaunch> launch);
  static std::unique_ptr<SingleLaunch> TakeLeft();

  // The socket's path for this signature, or "" when there is no private
  // folder or the path is too long for a local socket.
  const std::string& SocketPath() const { return fSocketPath; }

  // The folder for the sockets: $XDG_RUNTIME_DIR when it is an absolute
  // path to a folder of this user that neither group nor others can
  // write; else $XDG_CACHE_HOME/velmo (default ~/.cache/velmo), created
  // with mode 0700 and checked the same way. "" when neither will do.
  static std::string RuntimeFolder();

  // Client side alone: connects to `socketPath`, sends `arguments` and
  // waits up to `timeoutMs` for the acknowledgement. B_OK once the
  // instance took them; B_ENTRY_NOT_FOUND when nothing listens there;
  // B_NOT_ALLOWED when the listener runs as another user; B_TIMED_OUT,
  // B_ERROR (refused) or the encoder's error otherwise.
  static status_t HandOver(const std::string& socketPath, const std::vector<std::string>& arguments,
                           int timeoutMs);

 private:
  Outcome BecomeOwner(Receiver receiver);

  std::string fSignature;
  std::string fSocketPath;
  std::string fLockPath;
  int fLockFd = -1;
  int fListenFd = -1;  // listening, not yet served (SetReceiver)
  std::unique_ptr<HandOverListener> fListener;
};
