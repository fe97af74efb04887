// SPDX-License-Identifier: MIT
// The real velmo and velmo-shelf executables on the command line: the
// options answer without a display or a running instance, an unknown one
// is refused, a file to attach that cannot be read stops the launch, and a
// start without a display ends with one line.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr char kVelmo[] = VELMO_EXECUTABLE;
constexpr char kShelf[] = VELMO_SHELF_EXECUTABLE;

// A local stream socket that listens and never accepts, so that a test can
// tell whether a program connected to it. A name starting with NUL is an
// abstract socket.
class Listener {
 public:
  explicit Listener(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    fFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
    fListening =
        fFd >= 0 && bind(fFd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fFd, 4) == 0;
  }
  ~Listener() {
    if (fFd >= 0) close(fFd);
  }
  bool Listening() const { return fListening; }
  // Whether a connection is waiting; a program that ended has made all it would.
  bool WasContacted() const {
    const int peer = accept(fFd, nullptr, nullptr);
    if (peer < 0) return false;
    close(peer);
    return true;
  }

 private:
  int fFd = -1;
  bool fListening = false;
};

struct Outcome {
  ChildProcess::Status status;
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` and `environment` ("NAME=value" pairs set
// after DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset).
Outcome RunProgram(const TempHome& home, const char* program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
  const std::string errPath = home.Home() + "/stderr";
  std::vector<std::string> argv = {
      "/bin/sh", "-c",
      "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; for e in $VELMO_TEST_ENV; do export \"$e\"; done; "
      "exec \"$0\" \"$@\" 2>\"$VELMO_TEST_ERR\"",
      program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string variables;
  for (const std::string& pair : environment) variables += pair + " ";
  const ChildProcess::Result result =
      ChildProcess::Run(argv, 30s, {"VELMO_TEST_ERR=" + errPath, "VELMO_TEST_ENV=" + variables});
  return Outcome{result.status, result.output, home.ReadFile("stderr")};
}

int ExitCode(const ChildProcess::Status& status) {
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace

TEST(CommandLine, OptionsAnswerWithoutADisplayOrARunningInstance) {
  TempHome home;
  // Something listens where a display and a running Velmo would be; a
  // program that reads an option must contact neither.
  const std::string display = std::to_string(6000 + getpid() % 20000);
  Listener x(std::string(1, '\0') + "/tmp/.X11-unix/X" + display);
  Listener velmo(home.RuntimeDir() + "/application_x-vnd.Velmo.socket");
  Listener shelf(home.RuntimeDir() + "/application_x-vnd.Velmo-Shelf.socket");
  ASSERT_TRUE(x.Listening() && velmo.Listening() && shelf.Listening());
  const std::vector<std::string> environment = {"DISPLAY=:" + display, "QT_QPA_PLATFORM=xcb"};

  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    int exitCode;
    std::string outStart;  // what standard output begins with
    std::string err;       // what standard error begins with
  };
  const Case cases[] = {
      {kVelmo, {"--help"}, 0, "Usage: velmo [--help | --version] [--attach FILE...] [mailto:LINK]\n", ""},
      {kVelmo, {"mailto:a@example.org", "--version"}, 0, "velmo 0.9.0\n", ""},
      {kVelmo,
       {"--bogus", "mailto:a@example.org"},
       2,
       "",
       "velmo: unknown option '--bogus'\nUsage: velmo [--help | --version] [--attach FILE...] "
       "[mailto:LINK]\n"},
      {kShelf, {"--help"}, 0, "Usage: velmo-shelf [--help | --version]\n", ""},
      {kShelf, {"--version"}, 0, "velmo-shelf 0.9.0\n", ""},
      {kShelf, {"-x"}, 2, "", "velmo-shelf: unknown option '-x'\nUsage: velmo-shelf [--help | --version]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments[0]);
    const Outcome outcome = RunProgram(home, c.program, c.arguments, environment);
    EXPECT_EQ(ExitCode(outcome.status), c.exitCode) << ChildProcess::Describe(outcome.status);
    EXPECT_EQ(outcome.out.substr(0, c.outStart.size()), c.outStart);
    if (c.outStart.empty()) {
      EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err);
    if (c.err.empty()) {
      EXPECT_EQ(outcome.err, "");
    }
  }
  EXPECT_FALSE(x.WasContacted()) << "an option reached for the display";
  EXPECT_FALSE(velmo.WasContacted() || shelf.WasContacted()) << "an option reached the running instance";
}

TEST(CommandLine, HelpListsTheAttachOption) {
  TempHome home;
  const Outcome outcome = RunProgram(home, kVelmo, {"--help"}, {});
  EXPECT_EQ(ExitCode(outcome.status), 0) << ChildProcess::Describe(outcome.status);
  EXPECT_NE(outcome.out.find("\n  --attach FILE...\n             attach the files to the mail"),
            std::string::npos)
      << outcome.out;
}

// A mail that goes without a file the user named is worse than no start:
// the launch names every file it cannot attach and ends with status 1,
// before it reaches a display or a running Velmo, so that nothing is
// attached; a --attach without a file is a usage error.
TEST(CommandLine, AFileThatCannotBeAttachedStopsTheLaunchBeforeAnythingStarts) {
  TempHome home;
  const std::string display = std::to_string(7000 + getpid() % 20000);
  Listener x(std::string(1, '\0') + "/tmp/.X11-unix/X" + display);
  Listener velmo(home.RuntimeDir() + "/application_x-vnd.Velmo.socket");
  ASSERT_TRUE(x.Listening() && velmo.Listening());
  const std::vector<std::string> environment = {"DISPLAY=:" + display, "QT_QPA_PLATFORM=xcb"};
  home.WriteFile("present.txt", "here");
  const std::string present = home.Home() + "/present.txt";
  const std::string folder = home.Home() + "/folder";
  const std::string pipe = home.Home() + "/pipe";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string usage = "Usage: velmo [--help | --version] [--attach FILE...] [mailto:LINK]\n";
  const std::string none = "velmo: nothing was attached\n";

  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {{"--attach", "velmo-missing.pdf", "mailto:a@example.org"},
       1,
       "velmo: cannot attach 'velmo-missing.pdf': No such file or directory\n" + none},
      {{"--attach", present, "gone/one.txt", "--attach", "two.txt"},
       1,
       "velmo: cannot attach 'gone/one.txt': No such file or directory\n"
       "velmo: cannot attach 'two.txt': No such file or directory\n" +
           none},
      {{"--attach", folder}, 1, "velmo: cannot attach '" + folder + "': it is a folder, not a file\n" + none},
      {{"--attach", pipe}, 1, "velmo: cannot attach '" + pipe + "': it is not a plain file\n" + none},
      {{"--attach"}, 2, "velmo: --attach needs the name of a file after it\n" + usage},
      {{"--attach", "mailto:a@example.org"},
       2,
       "velmo: --attach needs the name of a file after it\n" + usage},
      {{"--attach", present, "--attach"}, 2, "velmo: --attach needs the name of a file after it\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Outcome outcome = RunProgram(home, kVelmo, c.arguments, environment);
    EXPECT_EQ(ExitCode(outcome.status), c.exitCode) << ChildProcess::Describe(outcome.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
  }
  EXPECT_FALSE(x.WasContacted()) << "a launch with a bad file reached for the display";
  EXPECT_FALSE(velmo.WasContacted()) << "a launch with a bad file reached the running instance";
}

// --help in the desktop's language, chosen as gettext chooses: LANGUAGE
// first, then LC_ALL, LC_MESSAGES and LANG; the C locale speaks English.
TEST(CommandLine, HelpSpeaksTheDesktopsLanguage) {
  TempHome home;
  const struct {
    std::vector<std::string> environment;
    const char* outStart;
  } cases[] = {
      {{"LANG=de_DE.UTF-8"},
       "Aufruf: velmo [--help | --version] [--attach FILE...] [mailto:LINK]\nEine Mail verfassen"},
      {{"LANG=de_DE.UTF-8", "LANGUAGE=fr"},
       "Utilisation : velmo [--help | --version] [--attach FILE...] [mailto:LINK]\nRédiger"},
      {{"LANG=C.UTF-8", "LC_MESSAGES=pl_PL.UTF-8"}, "Użycie: velmo"},
      {{"LANG=ja_JP.UTF-8", "LC_ALL=es_ES.UTF-8"}, "Uso: velmo"},
      {{"LANG=ja_JP.UTF-8"}, "使い方: velmo"},
      {{"LANG=de_DE.UTF-8", "LC_ALL=C"},
       "Usage: velmo [--help | --version] [--attach FILE...] [mailto:LINK]\nCompose and send"},
      {{"LANG=C", "LANGUAGE=de"},
       "Usage: velmo [--help | --version] [--attach FILE...] [mailto:LINK]\nCompose and send"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment.back());
    const Outcome outcome = RunProgram(home, kVelmo, {"--help"}, c.environment);
    EXPECT_EQ(ExitCode(outcome.status), 0);
    EXPECT_EQ(outcome.out.substr(0, strlen(c.outStart)), c.outStart) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(CommandLine, WithoutADisplayOneLineAndStatusOne) {
  TempHome home;
  // Nothing listens on this display number: set but unreachable.
  const std::string unreachable = "DISPLAY=:" + std::to_string(26000 + getpid() % 20000);
  const std::vector<std::vector<std::string>> environments = {
      {}, {unreachable}, {"WAYLAND_DISPLAY=wayland-velmo-none"}, {unreachable, "QT_QPA_PLATFORM=xcb"}};
  for (const char* program : {kVelmo, kShelf}) {
    const std::string name = std::string(program).substr(std::string(program).rfind('/') + 1);
    for (const std::vector<std::string>& environment : environments) {
      SCOPED_TRACE(name + " with " + (environment.empty() ? "nothing" : environment[0]));
      const Outcome outcome = RunProgram(home, program, {"mailto:a@example.org"}, environment);
      EXPECT_EQ(ExitCode(outcome.status), 1) << ChildProcess::Describe(outcome.status);
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err, name +
                                 ": no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset or "
                                 "unreachable)\n");
    }
  }
}
