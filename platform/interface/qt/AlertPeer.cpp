// SPDX-License-Identifier: MIT
#include "platform/interface/qt/AlertPeer.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/QtDisplay.h"
#include "platform/support/InterruptibleWaits.h"

namespace {
// The press, handed from the GUI thread to the waiting one.
struct Answer {
  std::mutex mutex;
  std::condition_variable given;
  bool done = false;
  int32 index = -1;

  void Give(int32 pressed) {
    std::lock_guard lock(mutex);
    if (done) return;
    done = true;
    index = pressed;
    given.notify_all();
  }
};

QMessageBox::Icon Icon(alert_type type) {
  switch (type) {
    case B_STOP_ALERT:
      return QMessageBox::Critical;
    case B_WARNING_ALERT:
      return QMessageBox::Warning;
    case B_INFO_ALERT:
    case B_IDEA_ALERT:
      return QMessageBox::Information;
    case B_EMPTY_ALERT:
      break;
  }
  return QMessageBox::NoIcon;
}

// How much of the screen's height an alert may take, leaving room for the
// window's frame.
constexpr double kScreenShare = 0.9;

// Shows as much of the start of the text as leaves the alert no taller
// than the screen, cut after a line where one is in reach, and an
// ellipsis; a text that fits is left whole. The buttons stay on screen.
// A message box sizes itself to its wrapped text only when it is shown,
// so it is shown off the screen meanwhile. The search for the length
// doubles from a short start, then halves, so that it lays out texts of
// about a screenful, not the whole text again and again.
void FitToScreen(QMessageBox* box) {
  const QString text = box->text();
  const QString ellipsis = QStringLiteral("\u2026");
  const int room = int(box->screen()->availableGeometry().height() * kScreenShare);
  auto fits = [&](qsizetype length) {
    box->setText(text.left(length) + QLatin1Char('\n') + ellipsis);
    return box->height() <= room;
  };
  box->setAttribute(Qt::WA_DontShowOnScreen);
  box->show();
  if (box->height() > room) {
    qsizetype shortEnough = 0, tooLong = 256;
    for (; tooLong < text.size() && fits(tooLong); tooLong *= 2) shortEnough = tooLong;
    tooLong = std::min(tooLong, text.size());  // the whole text is known to be too tall
    while (tooLong - shortEnough > 1) {
      const qsizetype middle = shortEnough + (tooLong - shortEnough) / 2;
      (fits(middle) ? shortEnough : tooLong) = middle;
    }
    const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), shortEnough - 1);
    box->setText(lineEnd > 0 ? text.left(lineEnd + 1) + ellipsis : text.left(shortEnough) + ellipsis);
  }
  box->hide();
  box->setAttribute(Qt::WA_DontShowOnScreen, false);
}

QMessageBox* Show(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                  alert_type type, const std::shared_ptr<Answer>& answer) {
  QtDisplay::Get().PrepareToShow();
  auto* box = new QMessageBox(Icon(type), QString::fromStdString(title), QString::fromStdString(text));
  box->setObjectName(QStringLiteral("alert"));
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setAccessibleName(QString::fromStdString(title));
  box->setAccessibleDescription(QString::fromStdString(text));
  QList<QAbstractButton*> pressable;
  for (const std::string& label : buttons) {
    QPushButton* button = box->addButton(FromLabel(label), QMessageBox::AcceptRole);
    button->setAccessibleName(QString::fromStdString(label));
    pressable.append(button);
    box->setDefaultButton(button);  // the last one stays the default
  }
  QObject::connect(box, &QMessageBox::finished, [box, pressable, answer] {
    answer->Give(int32(pressable.indexOf(box->clickedButton())));
  });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, box, [answer] { answer->Give(-1); });
  FitToScreen(box);
  box->show();
  return box;
}
}  // namespace

int32 AlertPeer::Run(const std::string& title, const std::string& text,
                     const std::vector<std::string>& buttons, alert_type type) {
  auto answer = std::make_shared<Answer>();
  auto shown = std::make_shared<QPointer<QMessageBox>>();
  QtDisplay& display = QtDisplay::Get();
  display.Post([=] { *shown = Show(title, text, buttons, type, answer); });
  if (display.IsGuiThread()) {
    QEventLoop loop;
    while (!answer->done) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return answer->index;
  }
  // A quit request for this looper dismisses the alert, as if no button
  // had been pressed, so that the request is not held up.
  InterruptibleWaits::Enrollment enrollment([answer, shown] {
    answer->Give(-1);
    QMetaObject::invokeMethod(
        qApp,
        [shown] {
          if (*shown) (*shown)->close();
        },
        Qt::QueuedConnection);
  });
  std::unique_lock lock(answer->mutex);
  answer->given.wait(lock, [&] { return answer->done; });
  return answer->index;
}
