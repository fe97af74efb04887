// SPDX-License-Identifier: MIT
#include "platform/interface/qt/FilePanelPeer.h"

#include <QFileDialog>
#include <QPointer>

#include "platform/interface/qt/QtDisplay.h"

// Touched on the GUI thread only, but for the target and message, which
// never change.
struct FilePanelPeer::Dialog {
  BMessenger target;
  BMessage message;
  // Turns null by itself when the dialog is deleted, which is how a later Show knows to make a new
  // one.
  QPointer<QFileDialog> dialog;

  void Picked(const QStringList& files) const {
    // A copy, so that the paths of one choice don't pile up in the message used for the next.
    BMessage picked(message);
    for (const QString& file : files) picked.AddString("path", file.toStdString().c_str());
    target.SendMessage(&picked);
  }
};

FilePanelPeer::FilePanelPeer(BMessenger target, const BMessage& message)
    : fDialog(std::make_shared<Dialog>(Dialog{target, message, nullptr})) {}

FilePanelPeer::~FilePanelPeer() {
  // The task holds its own reference to the shared state, so it can run after this peer is gone.
  QtDisplay::Get().Post([dialog = fDialog] {
    if (dialog->dialog) dialog->dialog->close();
  });
}

void FilePanelPeer::Show(const std::string& title) {
  QtDisplay::Get().Post([dialog = fDialog, title] {
    if (!dialog->dialog) {
      auto* chooser = new QFileDialog(nullptr, QString::fromStdString(title));
      chooser->setObjectName(QStringLiteral("file_panel"));
      chooser->setFileMode(QFileDialog::ExistingFiles);
      chooser->setAcceptMode(QFileDialog::AcceptOpen);
      chooser->setAttribute(Qt::WA_DeleteOnClose);
      // The connection keeps the shared state alive as long as the dialog; the state's QPointer
      // owns nothing, so there is no cycle.
      QObject::connect(chooser, &QFileDialog::filesSelected,
                       [dialog](const QStringList& files) { dialog->Picked(files); });
      dialog->dialog = chooser;
    }
    dialog->dialog->open();
    dialog->dialog->raise();
    dialog->dialog->activateWindow();
  });
}
