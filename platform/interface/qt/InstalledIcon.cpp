// SPDX-License-Identifier: MIT
#include "platform/interface/qt/InstalledIcon.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QIcon IconNamed(const QString& name) {
  const QString theme = QCoreApplication::applicationDirPath() + "/../share/icons/hicolor/";
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString file = theme + QString("%1x%1/apps/").arg(size) + name + ".png";
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace

QIcon InstalledIcon(const char* name) {
  const QString own = QString::fromUtf8(name);
  QIcon icon = IconNamed(own);
  // A companion program ("velmo-shelf") shares its suite's icon when it
  // has none of its own, as its desktop entry does.
  if (icon.isNull() && own.indexOf('-') > 0) icon = IconNamed(own.left(own.indexOf('-')));
  return icon;
}
