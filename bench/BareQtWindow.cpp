// SPDX-License-Identifier: MIT
// The yardstick for velmo's start-up: a bare Qt 6 program that opens one
// window titled "Velmo" with the widgets of the compose form, at velmo's
// default frame and the same places, without velmo's own layers (loopers,
// settings, single launch, the mail set-up). It runs until it is killed.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace {

// A labelled field: the label right-aligned left of the divider, the box after it.
void AddField(QWidget* form, const QRect& frame, const char* label, int divider) {
  if (divider > 0) {
    QLabel* text = new QLabel(label, form);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setGeometry(frame.x(), frame.y(), divider, frame.height());
  }
  QLineEdit* box = new QLineEdit(form);
  box->setGeometry(frame.x() + divider, frame.y(), frame.width() - divider, frame.height());
}

void AddMenuButton(QWidget* form, const QRect& frame, const char* title) {
  QPushButton* button = new QPushButton(title, form);
  button->setMenu(new QMenu(title, button));
  button->setGeometry(frame);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Velmo");
  window.setGeometry(30, 40, 466, 499);

  QMenuBar* bar = new QMenuBar(&window);
  bar->setGeometry(0, 0, 466, 19);
  QMenu* file = bar->addMenu("File");
  file->addAction("About");
  file->addAction("Quit");
  QMenu* preferences = bar->addMenu("Preferences");
  preferences->addAction("Configuration");
  preferences->addAction("Add new contact");

  // The compose form below the bar, inset by 3 like velmo's.
  QWidget* form = new QWidget(&window);
  form->setGeometry(0, 19, 466, 480);
  AddField(form, QRect(3, 3, 459, 22), "From :", 57);
  AddField(form, QRect(60, 25, 402, 22), "To :", 0);
  AddField(form, QRect(3, 47, 459, 22), "Subject :", 57);
  AddField(form, QRect(60, 69, 322, 22), "", 0);
  AddField(form, QRect(387, 69, 75, 22), "Port :", 37);
  AddMenuButton(form, QRect(3, 23, 65, 19), "Send To");
  AddMenuButton(form, QRect(3, 67, 58, 19), "Server");

  QTextEdit* text = new QTextEdit(form);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setGeometry(3, 93, 459, 323);

  QLabel* indicator = new QLabel("Sending indicator", form);
  indicator->setGeometry(3, 419, 459, 14);
  QProgressBar* progress = new QProgressBar(form);
  progress->setTextVisible(false);
  progress->setGeometry(3, 434, 459, 16);

  (new QPushButton("S E N D  &&  Q U I T", form))->setGeometry(342, 453, 120, 23);
  (new QPushButton("S E N D", form))->setGeometry(3, 453, 334, 23);

  window.show();
  return application.exec();
}
