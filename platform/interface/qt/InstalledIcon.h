// SPDX-License-Identifier: MIT
// The window icon that a program finds beside itself.
#pragma once

#include <QIcon>

// The icon `name` at every size installed for it by the Icon Theme rules
// under the program's own prefix: <folder of the executable>/../share/
// icons/hicolor/<N>x<N>/apps/<name>.png (the build folder is laid out the
// same); for a name with a dash and no icon of its own, the icon of the
// name before the dash. A null icon when none is there. Needs the QApplication.
QIcon InstalledIcon(const char* name);
