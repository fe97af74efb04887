// A temporary desktop home (DesktopHome) in which Velmo's desktop entry is
// installed and launchable, so that the mail-link handler can be Velmo;
// with the user's association file and the settings file at hand.
#pragma once

#include <string>

#include "tests/support/DesktopHome.h"

class VelmoDesktopHome : public DesktopHome {
 public:
  VelmoDesktopHome() {
    const std::string velmo = WriteScript("bin/velmo", "#!/bin/sh\nexit 0\n");
    WriteFile(".local/share/applications/velmo.desktop",
              "[Desktop Entry]\nType=Application\nName=Velmo\nExec=" + velmo + " %u\n");
  }

  std::string MimeApps() const { return ReadFile(".config/mimeapps.list"); }
  void SetMimeApps(const std::string& text) const { WriteFile(".config/mimeapps.list", text); }
  std::string SettingsFile() const { return ReadFile(".config/Velmo.cf"); }
};
