// SPDX-License-Identifier: MIT
// A temporary desktop home (DesktopHome) in which Velmo's desktop entry is
// installed and launchable, so that the mail-link handler can be Velmo;
// with the user's association file and the settings file at hand. The
// test's process is Velmo to the MIME database, as the real program's
// launch attributes make it.
#pragma once

#include <string>

#include "common/CommandCodes.h"
#include "packaging/velmo_version.h"
#include "platform/mime/DesktopMapping.h"
#include "tests/support/DesktopHome.h"

class VelmoDesktopHome : public DesktopHome {
 public:
  VelmoDesktopHome() {
    DesktopMapping::SetProgram(kVelmoSignature, kVelmoDesktopId);
    const std::string velmo = WriteScript("bin/velmo", "#!/bin/sh\nexit 0\n");
    WriteFile(".local/share/applications/velmo.desktop",
              "[Desktop Entry]\nType=Application\nName=Velmo\nExec=" + velmo + " %u\n");
  }

  std::string MimeApps() const { return ReadFile(".config/mimeapps.list"); }
  void SetMimeApps(const std::string& text) const { WriteFile(".config/mimeapps.list", text); }
  std::string SettingsFile() const { return ReadFile(".config/Velmo.cf"); }
};
