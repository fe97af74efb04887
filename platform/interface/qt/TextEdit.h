// SPDX-License-Identifier: MIT
// The widget of a text view: a plain-text editor in which Tab and
// Shift+Tab move the focus on and back, as in every other control, so the
// keyboard reaches the controls after it; Ctrl+Tab types a tab.
//
// It holds at most a set number of bytes of UTF-8: a paste, a drop or a
// key that would make the text longer is refused whole, the text stays as
// it was, and the widget says so through its `refused` function.
#pragma once

#include <QTextEdit>
#include <functional>

class TextEdit : public QTextEdit {
 public:
  // Runs on the GUI thread when text is refused, with the length in bytes
  // the text would have had.
  using Refused = std::function<void(qint64 bytes)>;

  TextEdit(QWidget* parent, Refused refused);

  // The most bytes of UTF-8 the text may hold; what it holds already stays.
  void SetMaxBytes(qint64 maxBytes) { fMaxBytes = maxBytes; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Paste and drop.
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Whether `inserted`, put in place of the selection, keeps the text
  // within the bound; says so through fRefused when it does not.
  bool Fits(const QString& inserted) const;

  Refused fRefused;
  qint64 fMaxBytes;
};
