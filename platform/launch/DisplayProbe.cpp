// SPDX-License-Identifier: MIT
#include "platform/launch/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The value of `name`, or "" when it is unset or empty.
std::string Variable(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// Whether something listens on the local stream socket at `path`; a path
// that starts with NUL names an abstract socket.
bool Answers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
  const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return answered;
}

bool XReachable() {
  const std::string display = Variable("DISPLAY");
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;  // another host: see the header
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string socket = "/tmp/.X11-unix/X" + number;
  return Answers(std::string(1, '\0') + socket) || Answers(socket);
}

bool WaylandReachable() {
  const std::string name = Variable("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  if (name[0] == '/') return Answers(name);
  const std::string folder = Variable("XDG_RUNTIME_DIR");
  return !folder.empty() && Answers(folder + "/" + name);
}

// Whether the plugin list of QT_QPA_PLATFORM ("xcb", "wayland;xcb",
// "offscreen:fontengine=freetype", ...) holds one that needs no display.
bool PluginNeedsNoDisplay() {
  const std::string plugins = Variable("QT_QPA_PLATFORM");
  size_t start = 0;
  while (start < plugins.size()) {
    size_t end = plugins.find(';', start);
    if (end == std::string::npos) end = plugins.size();
    const std::string_view entry(plugins.data() + start, end - start);
    const std::string_view plugin = entry.substr(0, entry.find(':'));
    if (!plugin.empty() && plugin != "xcb" && plugin.substr(0, 7) != "wayland") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool DisplayProbe::Reachable() { return PluginNeedsNoDisplay() || XReachable() || WaylandReachable(); }
