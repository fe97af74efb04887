// SPDX-License-Identifier: MIT
// The freedesktop base directories that the desktop integration searches,
// most important first. The environment is read at every call.
#pragma once

#include <string>
#include <vector>

class DesktopFolders {
 public:
  // The config home, then each absolute entry of $XDG_CONFIG_DIRS
  // (default /etc/xdg).
  static std::vector<std::string> ConfigFolders();
  // The data home ($XDG_DATA_HOME, default ~/.local/share), then each
  // absolute entry of $XDG_DATA_DIRS (default /usr/local/share and
  // /usr/share).
  static std::vector<std::string> DataFolders();
  // The "applications" folder of each data folder, in the same order.
  static std::vector<std::string> ApplicationFolders();
  // The entries of $XDG_CURRENT_DESKTOP in lower case, in order.
  static std::vector<std::string> CurrentDesktops();
};
