// SPDX-License-Identifier: MIT
#include "platform/interface/FileType.h"

#include <QMimeDatabase>
#include <QString>

std::string file_mime_type(const std::string& path) {
  // Qt's database answers application/octet-stream when it knows none.
  return QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name().toStdString();
}
