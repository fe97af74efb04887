// SPDX-License-Identifier: MIT
// A temporary home for desktop integration tests: TempHome, plus every
// other freedesktop variable pointed into it (data home, data and config
// search folders, cache) and the current desktop unset, so that nothing of
// the machine's own desktop set-up leaks into a test. Restores all on exit.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "tests/support/TempHome.h"

class DesktopHome : public TempHome {
 public:
  DesktopHome() {
    Set("XDG_DATA_HOME", DataHome());
    Set("XDG_DATA_DIRS", SystemData());
    Set("XDG_CONFIG_DIRS", SystemConfig());
    Set("XDG_CACHE_HOME", Home() + "/.cache");
    Set("XDG_CURRENT_DESKTOP", std::nullopt);
  }
  ~DesktopHome() {
    for (auto& [name, value] : fSaved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  std::string DataHome() const { return Home() + "/.local/share"; }
  std::string SystemData() const { return Home() + "/system/share"; }
  std::string SystemConfig() const { return Home() + "/system/xdg"; }

  // Sets (or with nullopt unsets) a variable for the test's length.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!fSaved.count(name)) {
      const char* old = getenv(name.c_str());
      fSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

  // Writes an executable script under the home; returns its full path.
  std::string WriteScript(const std::string& relativePath, const std::string& content) const {
    WriteFile(relativePath, content);
    std::string path = Home() + "/" + relativePath;
    chmod(path.c_str(), 0755);
    return path;
  }

 private:
  std::map<std::string, std::optional<std::string>> fSaved;
};
