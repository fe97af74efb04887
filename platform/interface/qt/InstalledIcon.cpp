#include "platform/interface/qt/InstalledIcon.h"

#include <QCoreApplication>
#include <QFileInfo>

QIcon InstalledIcon(const char* name) {
  const QString theme = QCoreApplication::applicationDirPath() + "/../share/icons/hicolor/";
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString file = theme + QString("%1x%1/apps/").arg(size) + name + ".png";
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}
