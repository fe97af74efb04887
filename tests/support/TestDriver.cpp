// SPDX-License-Identifier: MIT
#include "tests/support/TestDriver.h"

#include <set>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaEnum>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <tuple>

#include "platform/app/BApplication.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/qt/KeyMapping.h"
#include "platform/interface/qt/PeerMessages.h"
#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/QtDisplay.h"
#include "tests/support/Contrast.h"

namespace {
// Visible windows first, so that a window on its way out loses to a new one.
std::vector<QWidget*> TopLevels() {
  std::vector<QWidget*> shown;
  std::vector<QWidget*> hidden;
  for (QWidget* widget : QApplication::topLevelWidgets())
    (widget->isVisible() ? shown : hidden).push_back(widget);
  shown.insert(shown.end(), hidden.begin(), hidden.end());
  return shown;
}

// Only widgets that carry kViewProperty count, so an inner Qt part that happens to have the same
// object name is passed over. The top level is tested by itself because findChildren leaves out
// the object it is called on. With duplicates, the first match in TopLevels order wins.
QWidget* FindWidget(const char* name) {
  const QString wanted = QString::fromUtf8(name);
  for (QWidget* top : TopLevels()) {
    if (top->objectName() == wanted && top->property(kViewProperty).toBool()) return top;
    for (QWidget* widget : top->findChildren<QWidget*>(wanted)) {
      if (widget->property(kViewProperty).toBool()) return widget;
    }
  }
  return nullptr;
}

// Message boxes are left out, so an alert that shares a window's title is not taken for the
// window; FindAlertBox looks for those. A hidden window is found when no visible one has the
// title, so callers that care must test visibility themselves.
QWidget* FindWindow(const char* title) {
  const QString wanted = QString::fromUtf8(title);
  for (QWidget* top : TopLevels()) {
    if (top->windowTitle() == wanted && !qobject_cast<QMessageBox*>(top)) return top;
  }
  return nullptr;
}

// A hidden box does not count. Once an answer has closed one alert, the next call moves on to
// another or gives null, and that is what ends the loop in RunApplication.
QMessageBox* FindAlertBox() {
  for (QWidget* top : TopLevels()) {
    if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) return box;
  }
  return nullptr;
}

// The replicant handle of the visible window titled `title`, as the user
// sees it.
QWidget* ReplicantHandle(const char* title) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowTitle() != QString::fromUtf8(title) || !top->isVisible()) continue;
    for (QWidget* widget : top->findChildren<QWidget*>())
      if (widget->accessibleName() == QStringLiteral("Drag to a shelf")) return widget;
  }
  return nullptr;
}

// The editable part of a text control or the text view itself.
QWidget* Editor(QWidget* view) {
  // Direct children only: a view that merely contains a text control must not be taken for one
  // because of an edit deeper down.
  if (auto* edit = view->findChild<QLineEdit*>(QStringLiteral("edit"), Qt::FindDirectChildrenOnly))
    return edit;
  return qobject_cast<QTextEdit*>(view);
}

// QRect::right() is left + width - 1, which fits a BRect whose edges both belong to it: a widget
// at x 10 that is 100 pixels wide gives 10 to 109.
BRect Inclusive(const QRect& rect) {
  return BRect(float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom()));
}

// A label as the user reads it: without the mark of its mnemonic, a
// written "&" ("&&" to Qt) as one.
std::string Plain(const QString& label) {
  QString read;
  for (qsizetype i = 0; i < label.size(); i++) {
    // At an "&" the index moves on first, so the character after it is the one copied: "&File"
    // reads "File" and "A && B" reads "A & B". A lone "&" at the end leaves the loop before
    // reading past the text.
    if (label[i] == QLatin1Char('&') && ++i == label.size()) break;
    read += label[i];
  }
  return read.toStdString();
}

// The actions of a menu bar, or of a menu field's menu.
QList<QAction*> TopActions(QWidget* view) {
  if (auto* bar = qobject_cast<QMenuBar*>(view)) return bar->actions();
  if (auto* button = view->findChild<QPushButton*>(QStringLiteral("button"), Qt::FindDirectChildrenOnly);
      button && button->menu()) {
    // A field's menu is filled when it is about to show, as a click does.
    emit button->menu()->aboutToShow();
    return button->menu()->actions();
  }
  return {};
}

// A submenu's actions, filled first as opening it would.
QList<QAction*> SubmenuActions(QMenu* menu) {
  // Slots connected in this thread run inside the emit, so the list read next already holds what
  // they added.
  emit menu->aboutToShow();
  return menu->actions();
}

// Labels are compared as Plain gives them, so tests write "Open" whatever letter is marked. The
// first of several equal labels wins.
QAction* FindAction(const QList<QAction*>& actions, const std::string& label) {
  for (QAction* action : actions) {
    if (Plain(action->text()) == label) return action;
  }
  return nullptr;
}

// The action at `path`, or null.
QAction* ActionAt(const char* name, const std::vector<std::string>& path) {
  QWidget* view = FindWidget(name);
  if (!view || path.empty()) return nullptr;
  QList<QAction*> actions = TopActions(view);
  QAction* action = nullptr;
  // Each label is looked up in the menu that the one before it opened. For {"File", "Open"},
  // "File" is found in the bar, its menu is filled, and "Open" is found there. An item without a
  // submenu leaves the list empty, so a path that goes on past it ends in null.
  for (const std::string& label : path) {
    action = FindAction(actions, label);
    if (!action) return nullptr;
    actions = action->menu() ? SubmenuActions(action->menu()) : QList<QAction*>();
  }
  return action;
}

// Every view widget named `name`, windows in TopLevels order, each
// window's in tree order.
std::vector<QWidget*> FindWidgets(const char* name) {
  // Only descendants are collected here; a top level that is itself a view is not counted, though
  // FindWidget would return it.
  const QString wanted = QString::fromUtf8(name);
  std::vector<QWidget*> found;
  for (QWidget* top : TopLevels()) {
    for (QWidget* widget : top->findChildren<QWidget*>(wanted)) {
      if (widget->property(kViewProperty).toBool()) found.push_back(widget);
    }
  }
  return found;
}

// Clicks (or double-clicks) the centre of a list widget's row; false when
// `view` is no list or has no such row.
bool ClickListRow(QWidget* view, int row, bool twice) {
  auto* list = qobject_cast<QListWidget*>(view);
  // item() gives null for a negative row or one past the end, so both are refused without a range
  // test.
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  if (!item) return false;
  // visualItemRect is in viewport coordinates, so a row scrolled out of sight would give a point
  // outside the viewport. For the same reason the clicks below go to the viewport and not to the
  // list.
  list->scrollToItem(item);
  const QPoint centre = list->visualItemRect(item).center();
  if (twice) {
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  } else {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  }
  return true;
}

// Climbs from an inner part, such as a text control's edit, to the view that owns it. Null in
// gives null out, and so does a widget with no view above it.
QWidget* ViewOf(QWidget* widget) {
  while (widget && !widget->property(kViewProperty).toBool()) widget = widget->parentWidget();
  return widget;
}
}  // namespace

// Must run on the GUI thread. It keeps handling events between tests of the condition, so work
// that other threads hand to the GUI can finish while the test waits. The condition is tested
// before the first pass, so one that already holds costs no wait.
bool TestDriver::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // One last test after the deadline, for a condition that came true during the final pass or
    // sleep.
    if (timer.elapsed() > timeoutMs) return condition();
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents does not by itself carry out every deleteLater(), so those are sent
    // explicitly; otherwise a widget already given up could still be found.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

void TestDriver::ProcessEvents() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each try is bounded and events are handled between tries, so a looper that holds its lock while
// it waits for the GUI thread can get on and let go. On true the caller owns the lock and has to
// release it.
bool TestDriver::LockLooper(BLooper* looper, int timeoutMs) {
  return WaitFor([looper] { return looper->LockWithTimeout(1000) == B_OK; }, timeoutMs);
}

bool TestDriver::QuitWindow(BWindow* window, int timeoutMs) {
  // Made while the window still exists. From the quit request on, only the messenger is asked,
  // because the window may be destroyed at any moment and its pointer must not be used.
  const BMessenger messenger(nullptr, window);
  if (messenger.SendMessage(B_QUIT_REQUESTED) != B_OK) return false;
  // A window that refuses to quit keeps its messenger valid, so the wait runs out and the result
  // is false.
  if (!WaitFor([&] { return !messenger.IsValid(); }, timeoutMs)) return false;
  ProcessEvents();
  return true;
}

// True means that the button was found. click() does nothing on a disabled button, so a test that
// depends on the effect has to check the effect.
bool TestDriver::Press(const char* name) {
  auto* button = qobject_cast<QAbstractButton*>(FindWidget(name));
  if (!button) return false;
  button->click();
  return true;
}

bool TestDriver::PickMenuItem(const char* name, const std::vector<std::string>& path) {
  QAction* action = ActionAt(name, path);
  // An item that opens a submenu cannot be picked, and a disabled one is refused here so that the
  // caller learns of it; trigger() gives no answer.
  if (!action || action->menu() || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

std::vector<std::string> TestDriver::MenuLabels(const char* name, const std::vector<std::string>& path) {
  QList<QAction*> actions;
  // An empty path means the bar's titles or the field's own items; otherwise the path has to end
  // at an item with a submenu. A wrong path gives an empty list, as an empty menu does.
  if (path.empty()) {
    if (QWidget* view = FindWidget(name)) actions = TopActions(view);
  } else if (QAction* action = ActionAt(name, path); action && action->menu()) {
    actions = SubmenuActions(action->menu());
  }
  std::vector<std::string> labels;
  for (QAction* action : actions) labels.push_back(action->isSeparator() ? "-" : Plain(action->text()));
  return labels;
}

std::vector<std::string> TestDriver::TitlesShownInBar(const char* name) {
  std::vector<std::string> shown;
  auto* bar = qobject_cast<QMenuBar*>(FindWidget(name));
  for (QAction* action : bar ? bar->actions() : QList<QAction*>()) {
    // A title for which the bar has no room does not lie wholly inside the bar's rectangle, so it
    // is left out of the list.
    if (bar->rect().contains(bar->actionGeometry(action))) shown.push_back(Plain(action->text()));
  }
  return shown;
}

bool TestDriver::Type(const char* name, const char* text, bool replace) {
  QWidget* view = FindWidget(name);
  QWidget* editor = view ? Editor(view) : nullptr;
  if (!editor) return false;
  editor->setFocus(Qt::OtherFocusReason);
  if (replace) {
    // Select all and delete go in as keys, so the editor handles them as it would a user's, with
    // the same signals.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
  }
  for (const QChar c : QString::fromUtf8(text)) {
    // A newline is sent as the Return key, so in a one-line control it acts as Enter and in a text
    // view it starts a new line.
    if (c == QLatin1Char('\n')) {
      QTest::keyClick(editor, Qt::Key_Return);
    } else if (c.unicode() < 0x80 && c.isPrint()) {
      QTest::keyClick(editor, char(c.unicode()));
    } else {
      // Keys beyond ASCII come as the text they type.
      QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  return true;
}

bool TestDriver::Paste(const char* name, const std::string& text, bool replace) {
  QWidget* view = FindWidget(name);
  QWidget* editor = view ? Editor(view) : nullptr;
  if (!editor) return false;
  // Goes through the application's clipboard, so whatever was on it before is lost.
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  editor->setFocus(Qt::OtherFocusReason);
  // No Delete is needed here, unlike in Type: the paste replaces the selection.
  if (replace) QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  return true;
}

// The order of the tests decides what counts as the text when a view has several parts. A text
// control with a label gives what is typed in it, and a menu field gives its button's text; the
// label speaks only when neither an edit nor a button is there.
std::string TestDriver::Text(const char* name) {
  QWidget* view = FindWidget(name);
  if (!view) return {};
  if (auto* edit = view->findChild<QLineEdit*>(QStringLiteral("edit"), Qt::FindDirectChildrenOnly))
    return edit->text().toStdString();
  if (auto* edit = qobject_cast<QTextEdit*>(view)) return edit->toPlainText().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(view)) return Plain(button->text());
  if (auto* button = view->findChild<QPushButton*>(QStringLiteral("button"), Qt::FindDirectChildrenOnly))
    return Plain(button->text());
  if (auto* label = view->findChild<QLabel*>(QStringLiteral("label"), Qt::FindDirectChildrenOnly))
    return label->text().toStdString();
  return {};
}

bool TestDriver::ReadStatusBar(const char* name, StatusBarReading* reading) {
  QWidget* view = FindWidget(name);
  auto* bar =
      view ? view->findChild<QProgressBar*>(QStringLiteral("bar"), Qt::FindDirectChildrenOnly) : nullptr;
  if (!bar) return false;
  auto text = [view](const char* part) {
    // Used only after the bar has been found, and relies on the peer having made all four labels
    // along with it: the result of findChild is used without a test.
    return view->findChild<QLabel*>(QLatin1String(part), Qt::FindDirectChildrenOnly)->text().toStdString();
  };
  reading->label = text("label");
  reading->text = text("text");
  reading->trailingText = text("trailingText");
  reading->trailingLabel = text("trailingLabel");
  // The bar counts in whole steps, kSteps to one unit, so dividing gives back the fraction. With
  // 100 steps to the unit, a bar at 2550 would read 25.5.
  reading->value = float(bar->value()) / StatusBarPeer::kSteps;
  reading->max = float(bar->maximum()) / StatusBarPeer::kSteps;
  // Highlight is the palette role for the filled part of a progress bar.
  const QColor color = bar->palette().color(QPalette::Highlight);
  reading->color = make_color(uint8(color.red()), uint8(color.green()), uint8(color.blue()));
  return true;
}

bool TestDriver::FindAlert(AlertReading* reading) {
  QMessageBox* box = FindAlertBox();
  if (!box) return false;
  reading->title = box->windowTitle().toStdString();
  reading->text = box->text().toStdString();
  // Maps the box's icon back to the alert type; a box without one of these three icons reads as an
  // empty alert.
  switch (box->icon()) {
    case QMessageBox::Critical:
      reading->type = B_STOP_ALERT;
      break;
    case QMessageBox::Warning:
      reading->type = B_WARNING_ALERT;
      break;
    case QMessageBox::Information:
      reading->type = B_INFO_ALERT;
      break;
    default:
      reading->type = B_EMPTY_ALERT;
  }
  reading->buttons.clear();
  // Stays -1 when none of the listed buttons is the default. Indexes follow box->buttons(), the
  // same order that AnswerAlert uses, so a number read here can be passed there.
  reading->defaultButton = -1;
  const QList<QAbstractButton*> buttons = box->buttons();
  for (qsizetype i = 0; i < buttons.size(); i++) {
    reading->buttons.push_back(Plain(buttons[i]->text()));
    if (buttons[i] == box->defaultButton()) reading->defaultButton = int32(i);
  }
  // The frame includes the window's decoration, and the screen is the part left free by panels, so
  // the two can be compared to see whether the alert lies fully in view.
  reading->frame = Inclusive(box->frameGeometry());
  reading->screen = Inclusive(box->screen()->availableGeometry());
  return true;
}

bool TestDriver::AnswerAlert(int32 index) {
  QMessageBox* box = FindAlertBox();
  // The index is checked against the buttons of the box that is up now, which need not be the one
  // an earlier FindAlert read.
  if (!box || index < 0 || index >= box->buttons().size()) return false;
  box->buttons()[index]->click();
  return true;
}

bool TestDriver::AnswerAlertWithReturn() {
  QMessageBox* box = FindAlertBox();
  if (!box) return false;
  // The key goes to the box and not to a button, so the dialog itself picks its default button.
  QTest::keyClick(box, Qt::Key_Return);
  return true;
}

bool TestDriver::ChooseFiles(const std::string& folder, const std::vector<std::string>& names) {
  QFileDialog* panel = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("file_panel") && widget->isVisible())
      panel = qobject_cast<QFileDialog*>(widget);
  }
  if (!panel) return false;
  // The folder is set first because the names typed below carry no path and are looked up in the
  // folder the panel shows.
  panel->setDirectory(QString::fromStdString(folder));
  // Two names a.txt and b.txt become "a.txt" "b.txt" with a space between them; the space after
  // the last one is trimmed below. The quotes keep a name with spaces in one piece.
  QString picked;
  for (const std::string& name : names)
    picked += QLatin1Char('"') + QString::fromStdString(name) + QLatin1String("\" ");
  // Typed into the name line as a user would: each name in quotes.
  auto* typed = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // The name line is found by the object name that Qt's own dialog gives it, so a panel without
  // such a line is refused.
  if (!typed) return false;
  typed->setText(picked.trimmed());
  // accept() is protected in QFileDialog, but a slot.
  return QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
}

bool TestDriver::Drop(const char* name, BPoint where, const std::string& mimeType, const std::string& data) {
  QWidget* view = FindWidget(name);
  if (!view) return false;
  QMimeData mime;
  mime.setData(QString::fromStdString(mimeType), QByteArray::fromStdString(data));
  const QPoint at(int(where.x), int(where.y));
  // Aims at the innermost child under the point, as a real pointer would, and at the view itself
  // where no child lies there.
  QWidget* target = view->childAt(at) ? view->childAt(at) : view;
  // Drag events carry positions in the coordinates of the widget they are sent to.
  const QPoint local = target->mapFrom(view, at);
  // The enter event has to come before the drop: Qt hands a drop to the widget that accepted the
  // enter. Both events point to the same `mime`, which lives until the method returns.
  QDragEnterEvent enter(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(local), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

bool TestDriver::DropReplicant(const char* name, BPoint where, const std::string& archive) {
  return Drop(name, where, kReplicantMimeType, archive);
}

bool TestDriver::HasReplicantHandle(const char* title) { return ReplicantHandle(title) != nullptr; }

namespace {

// Right-clicks `widget` at `at` (its own coordinates) and returns the
// context menu that opens; null when none does.
QMenu* OpenContextMenu(QWidget* widget, QPoint at) {
  // The event is handled before sendEvent returns, so this works for a menu that is popped up
  // without a nested event loop; one run with exec() would hold the test here until it closed.
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &click);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Chooses `label` from the context menu that a right click on `widget` at
// `at` opens, as the keyboard does; false, with it closed, without one.
bool ChooseFromContextMenu(QWidget* widget, QPoint at, const char* label) {
  QMenu* menu = OpenContextMenu(widget, at);
  if (!menu) return false;
  for (QAction* action : menu->actions()) {
    // Compared with the raw text, unlike in FindAction, so a mnemonic's "&" has to be part of
    // `label`.
    if (action->text() != QString::fromUtf8(label)) continue;
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    return true;
  }
  menu->close();
  return false;
}

// The place in a text edit's viewport where `word` first stands whole: the
// middle of its first character.
bool WordPoint(QTextEdit* edit, const char* word, QPoint* at) {
  const QTextCursor found = edit->document()->find(QString::fromUtf8(word), 0, QTextDocument::FindWholeWords);
  if (found.isNull()) return false;
  QTextCursor inside(found);
  // One character in, so that the click falls inside the word and not on its leading edge, which
  // it shares with whatever stands before it. cursorRect answers in viewport coordinates, so the
  // click has to go to the viewport.
  inside.setPosition(found.selectionStart() + 1);
  *at = edit->cursorRect(inside).center();
  return true;
}

// The first x in a line edit at which its own hit test gives a cursor
// place past `index`, or -1.
int FirstXPast(QLineEdit* edit, int index) {
  // Tries each column from the left at mid height. The result is -1 when no visible column leads
  // past `index`, as with the last place in the text or a part scrolled out of view.
  const int y = edit->height() / 2;
  for (int x = 0; x < edit->width(); x++)
    if (edit->cursorPositionAt(QPoint(x, y)) > index) return x;
  return -1;
}

// The place in a line edit where `word` first stands whole: between its
// first two characters, by the edit's own hit test.
bool WordPoint(QLineEdit* edit, const char* word, QPoint* at) {
  const QString text = edit->text();
  const QString wanted = QString::fromUtf8(word);
  for (qsizetype from = text.indexOf(wanted); from >= 0; from = text.indexOf(wanted, from + 1)) {
    const qsizetype end = from + wanted.size();
    // Only letters join a word, so a digit or a sign ends one. In "concat cat", the "cat" at 3
    // follows an "n" and is skipped; the one at 7 has a space before it and the end of the text
    // after it.
    if ((from > 0 && text[from - 1].isLetter()) || (end < text.size() && text[end].isLetter())) continue;
    // The hit test rounds to the nearest gap between characters. With letters 8 pixels wide from x
    // 0, place 1 begins at about 4 and place 2 at about 12, so the middle, 8, is the gap between
    // the first two letters. A one-letter word at the end of the text has no second place and
    // gives false.
    const int first = FirstXPast(edit, int(from)), second = FirstXPast(edit, int(from) + 1);
    if (first < 0 || second < 0) return false;
    *at = QPoint((first + second) / 2, edit->height() / 2);
    return true;
  }
  return false;
}

// The words of a line edit under which red is drawn: each run of columns
// holding red pixels below the middle of what the edit shows, taken back
// to the text by the edit's own hit test.
std::vector<std::string> RedUnderlinedWords(QLineEdit* edit) {
  const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The grabbed image is in device pixels but the hit test takes widget coordinates; on a screen
  // with ratio 2, column 40 is x 20.
  const qreal ratio = image.devicePixelRatio();
  auto redIn = [&image](int x) {
    for (int y = image.height() / 2; y < image.height(); y++) {
      const QColor pixel = image.pixelColor(x, y);
      // Loose limits, so that red softened by smoothing still counts, while greys and white fail
      // because their green and blue are as high as their red.
      if (pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90) return true;
    }
    return false;
  };
  std::vector<std::string> words;
  const int y = edit->height() / 2;
  for (int x = 0; x < image.width(); x++) {
    if (!redIn(x)) continue;
    int end = x;
    while (end + 1 < image.width() && redIn(end + 1)) end++;
    // Both ends are taken one column inwards, so that an underline reaching slightly past its word
    // does not round to the neighbouring character. At ratio 2, a run from 40 to 71 is looked up
    // at 20 and 35.
    const int from = edit->cursorPositionAt(QPoint(int((x + 1) / ratio), y));
    const int to = edit->cursorPositionAt(QPoint(int((end - 1) / ratio), y));
    words.push_back(edit->text().mid(from, to - from).toStdString());
    // Continues after the run, so that each underline gives one word.
    x = end;
  }
  return words;
}

QTextEdit* FindTextEdit(const char* name) { return qobject_cast<QTextEdit*>(FindWidget(name)); }

// Editor also returns text views, so the cast leaves only one-line controls and gives null for the
// rest.
QLineEdit* FindLineEdit(const char* name) {
  QWidget* view = FindWidget(name);
  return view ? qobject_cast<QLineEdit*>(Editor(view)) : nullptr;
}

// The widget that takes the right click on `word` in text view or text
// control `name`, and where in it; null without such a word.
QWidget* WordClickPlace(const char* name, const char* word, QPoint* at) {
  // The point is in the coordinates of the widget returned, so the two must be used together: a
  // text view takes its clicks on the viewport, a text control on the edit itself.
  if (QTextEdit* edit = FindTextEdit(name)) return WordPoint(edit, word, at) ? edit->viewport() : nullptr;
  QLineEdit* line = FindLineEdit(name);
  return line && WordPoint(line, word, at) ? line : nullptr;
}

}  // namespace

bool TestDriver::ChooseFromHandleMenu(const char* title, const char* label) {
  QWidget* handle = ReplicantHandle(title);
  return handle && ChooseFromContextMenu(handle, QPoint(3, 3), label);
}

std::vector<std::string> TestDriver::UnderlinedWords(const char* name) {
  // A text view keeps its marks as extra selections that can be read directly; for a line edit
  // they are read from the picture it draws.
  if (QLineEdit* line = FindLineEdit(name)) return RedUnderlinedWords(line);
  std::vector<std::string> words;
  QTextEdit* edit = FindTextEdit(name);
  if (!edit) return words;
  for (const QTextEdit::ExtraSelection& selection : edit->extraSelections()) {
    // Both the style and the colour have to match, so a selection that serves another purpose,
    // such as a highlight, is not reported as a misspelling.
    if (selection.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
        selection.format.underlineColor() == QColor(Qt::red))
      words.push_back(selection.cursor.selectedText().toStdString());
  }
  return words;
}

bool TestDriver::ChooseFromTextMenu(const char* name, const char* word, const char* label) {
  QPoint at;
  // `at` is filled in only when a widget comes back, so the result is tested before the point is
  // used.
  QWidget* widget = WordClickPlace(name, word, &at);
  return widget && ChooseFromContextMenu(widget, at, label);
}

std::vector<std::string> TestDriver::TextMenuLabels(const char* name, const char* word) {
  std::vector<std::string> labels;
  QPoint at;
  QWidget* widget = WordClickPlace(name, word, &at);
  QMenu* menu = widget ? OpenContextMenu(widget, at) : nullptr;
  if (!menu) return labels;
  for (QAction* action : menu->actions())
    labels.push_back(action->isSeparator() ? "-" : Plain(action->text()));
  // Closed without a choice once the labels are copied, so that the open popup does not take the
  // next test step's input.
  menu->close();
  return labels;
}

bool TestDriver::CloseWindow(const char* title) {
  QWidget* window = FindWindow(title);
  if (!window) return false;
  // close() only asks: the window's close handler may refuse or put it off. True says that the
  // window was found, not that it is gone.
  window->close();
  return true;
}

bool TestDriver::IsShown(const char* title) {
  QWidget* window = FindWindow(title);
  return window && window->isVisible();
}

bool TestDriver::MoveWindow(const char* title, BPoint where) {
  QWidget* window = FindWindow(title);
  if (!window) return false;
  // setGeometry places the content area, without the title bar and border, where move() would
  // place the outer frame. The size stays as it is.
  window->setGeometry(QRect(QPoint(int(where.x), int(where.y)), window->size()));
  return true;
}

bool TestDriver::ResizeWindow(const char* title, float width, float height) {
  QWidget* window = FindWindow(title);
  if (!window) return false;
  // A BRect's width is one less than its count of pixels, so a width of 199 becomes 200 pixels.
  window->resize(int(width) + 1, int(height) + 1);
  return true;
}

bool TestDriver::WidgetFrame(const char* name, BRect* frame) {
  // A view's name goes before a window's title when both match. A view's frame is relative to its
  // parent; a window's is on the screen and without its decoration.
  QWidget* widget = FindWidget(name);
  if (!widget) widget = FindWindow(name);
  if (!widget) return false;
  *frame = Inclusive(widget->geometry());
  return true;
}

std::vector<std::string> TestDriver::TabOrder(const char* title) {
  std::vector<std::string> names;
  QWidget* window = FindWindow(title);
  if (!window) return names;
  QWidget* widget = window->nextInFocusChain();
  // The focus chain is a ring, so coming back to the window ends the walk; the guard bounds it if
  // the window is never met again.
  for (int guard = 0; widget && widget != window && guard < 1000;
       guard++, widget = widget->nextInFocusChain()) {
    // isVisibleTo asks whether the widget would show if the window did, so the order can be read
    // from a window that is still hidden.
    if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window)) continue;
    // Focus often sits on an inner part, so the owning view's name is given. A view with two tab
    // stops is listed twice.
    if (QWidget* view = ViewOf(widget)) names.push_back(view->objectName().toStdString());
  }
  return names;
}

int TestDriver::WrapWidth(const char* name) {
  auto* edit = qobject_cast<QTextEdit*>(FindWidget(name));
  return edit ? edit->lineWrapColumnOrWidth() : -1;
}

namespace {
// The widget that speaks for a view (see the header), or a window by title.
QWidget* SpeakingPart(const char* name) {
  QWidget* view = FindWidget(name);
  if (!view) return FindWindow(name);
  // The inner part that takes the focus carries the accessible name, so it goes before the view.
  // "label" is tried last because a menu field or a status bar can have a label beside its button
  // or bar.
  if (QWidget* editor = Editor(view)) return editor;
  for (const char* part : {"button", "bar", "label"}) {
    if (auto* widget = view->findChild<QWidget*>(QLatin1String(part), Qt::FindDirectChildrenOnly))
      return widget;
  }
  return view;
}

QAccessibleInterface* AccessibleOf(const char* name) {
  QWidget* part = SpeakingPart(name);
  return part ? QAccessible::queryAccessibleInterface(part) : nullptr;
}
}  // namespace

std::string TestDriver::AccessibleName(const char* name) {
  QAccessibleInterface* spoken = AccessibleOf(name);
  return spoken ? spoken->text(QAccessible::Name).toStdString() : std::string();
}

namespace {
void CollectSpoken(QAccessibleInterface* node, int depth, std::vector<std::string>* names) {
  // Stops at missing nodes and at a depth of 64, so that a tree that loops back on itself cannot
  // recurse without end. A parent's name is added before its children's.
  if (!node || depth > 64) return;
  if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
    names->push_back(name.toStdString());
  for (int i = 0; i < node->childCount(); i++) CollectSpoken(node->child(i), depth + 1, names);
}
}  // namespace

std::vector<std::string> TestDriver::SpokenNames(const char* title) {
  std::vector<std::string> names;
  if (QWidget* window = FindWindow(title))
    CollectSpoken(QAccessible::queryAccessibleInterface(window), 0, &names);
  return names;
}

std::vector<std::string> TestDriver::ViewNamesHeard(const char* title) {
  std::vector<std::string> heard;
  QWidget* window = FindWindow(title);
  if (!window) return heard;
  // Gathers the internal names of the window's views, then keeps the spoken names that equal one
  // of them. What comes out are identifiers a screen reader would read aloud; order and repeats
  // are as spoken.
  std::set<std::string> views;
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (widget->property(kViewProperty).toBool()) views.insert(widget->objectName().toStdString());
  for (const std::string& name : SpokenNames(title))
    if (views.count(name)) heard.push_back(name);
  return heard;
}

std::string TestDriver::AccessibleDescription(const char* name) {
  QAccessibleInterface* spoken = AccessibleOf(name);
  return spoken ? spoken->text(QAccessible::Description).toStdString() : std::string();
}

std::string TestDriver::AccessibleRole(const char* name) {
  QAccessibleInterface* spoken = AccessibleOf(name);
  if (!spoken) return {};
  // Gives the enumerator's own name, so a role of QAccessible::CheckBox reads "CheckBox".
  return QMetaEnum::fromType<QAccessible::Role>().valueToKey(spoken->role());
}

bool TestDriver::PressKey(const char* title, uint32 key, uint32 modifiers) {
  QWidget* window = FindWindow(title);
  const QList<QKeySequence> sequences = KeyMapping::Sequences(key, modifiers);
  if (!window || sequences.isEmpty()) return false;
  window->activateWindow();
  // Qt matches window shortcuts only in the active window, and activation may come later through
  // the event loop, so the key waits for it. A window that does not become active in time gives
  // false.
  if (!WaitFor([window] { return window->isActiveWindow(); })) return false;
  // Where a key has several sequences, the first is used, and of that its first combination.
  const QKeyCombination pressed = sequences.first()[0];
  QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(focus, pressed.key(), pressed.keyboardModifiers());
  return true;
}

std::string TestDriver::FocusedView(const char* title) {
  QWidget* window = FindWindow(title);
  // The window remembers its focus widget even when it is not active, so this answers for a window
  // in the background too.
  QWidget* view = window ? ViewOf(window->focusWidget()) : nullptr;
  return view ? view->objectName().toStdString() : std::string();
}

std::string TestDriver::TakeShownMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return {};
  // Read before closing, because the menu may be deleted once it closes. Closing it also means
  // that a second call does not report the same menu again.
  const std::string title = Plain(menu->title());
  menu->close();
  return title;
}

bool TestDriver::Grab(const char* title, const char* pngPath) {
  QWidget* window = FindWindow(title);
  return window && window->grab().save(QString::fromUtf8(pngPath), "PNG");
}

status_t TestDriver::RunApplication(BApplication* app, const std::function<void()>& body) {
  QtDisplay::Get();  // so that Run drives the display
  // Queued, so that the body starts once Run() has started the event loop.
  QTimer::singleShot(0, qApp, [app, &body] {
    // Alerts that the body leaves open are then answered with their first button, so that a thread
    // waiting for an answer can end and the application can quit.
    body();
    AlertReading alert;
    while (FindAlert(&alert) && AnswerAlert(0)) ProcessEvents();
    // The body may have quit the application already, in which case no second request is sent.
    if (app->IsRunning()) app->PostMessage(B_QUIT_REQUESTED);
  });
  return app->Run();
}

int TestDriver::CountViews(const char* name) { return int(FindWidgets(name).size()); }

bool TestDriver::IsChecked(const char* name) {
  // A name that matches no check box reads as unchecked.
  auto* box = qobject_cast<QCheckBox*>(FindWidget(name));
  return box && box->isChecked();
}

bool TestDriver::IsTypingHidden(const char* name) {
  QWidget* view = FindWidget(name);
  auto* edit =
      view ? view->findChild<QLineEdit*>(QStringLiteral("edit"), Qt::FindDirectChildrenOnly) : nullptr;
  return edit && edit->echoMode() == QLineEdit::Password;
}

std::string TestDriver::BoxLabel(const char* name) {
  auto* box = qobject_cast<QGroupBox*>(FindWidget(name));
  return box ? Plain(box->title()) : std::string();
}

std::string TestDriver::MarkedItem(const char* name) {
  QWidget* view = FindWidget(name);
  if (!view) return {};
  // The first checked item is given. For a menu field, TopActions fills the menu first, so the
  // mark is current even if the menu was never opened.
  for (QAction* action : TopActions(view)) {
    if (action->isChecked()) return Plain(action->text());
  }
  return {};
}

bool TestDriver::ReadLabelRoom(const char* name, LabelRoom* read, int nth) {
  const std::vector<QWidget*> views = FindWidgets(name);
  // `nth` counts from 0 in FindWidgets order, for views that share a name.
  if (nth < 0 || size_t(nth) >= views.size()) return false;
  QWidget* view = views[size_t(nth)];
  auto* label = view->findChild<QLabel*>(QStringLiteral("label"), Qt::FindDirectChildrenOnly);
  if (label && label->text().isEmpty()) label = nullptr;  // a menu field without a label
  auto* button = qobject_cast<QPushButton*>(view);
  if (!button) button = view->findChild<QPushButton*>(QStringLiteral("button"), Qt::FindDirectChildrenOnly);
  // The x of the part's last pixel in the coordinates of the view's parent, so that views side by
  // side in one parent can be compared. A part 80 wide that starts at 10 gives 89.
  const auto right = [view](const QWidget* part) {
    return part->mapTo(view->parentWidget(), QPoint(part->width() - 1, 0)).x();
  };
  // The label is measured before the button, so a menu field with a label reports that label, and
  // one without reports its button.
  if (auto* box = qobject_cast<QCheckBox*>(view)) {
    *read = {Plain(box->text()), box->sizeHint().width(), box->width(), right(box)};
  } else if (label) {
    *read = {label->text().toStdString(), label->sizeHint().width(), label->width(), right(label)};
  } else if (button) {
    // The text with the margins and frame a push button draws around it
    // (the style's least width for a button left out), and the arrow of
    // a button that opens a menu.
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle* style = button->style();
    const std::string text = Plain(button->text());
    // With text 60 wide, a button margin of 6 and a frame of 2, this is 60 + 6 + 2 * 2 = 70, plus
    // the arrow's width if there is a menu.
    const int needed =
        button->fontMetrics().horizontalAdvance(QString::fromStdString(text)) +
        style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button) +
        (button->menu() ? style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button) : 0);
    *read = {text, needed, button->width(), right(button)};
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> TestDriver::MenuLabelsOfNth(const char* name, int index) {
  const std::vector<QWidget*> views = FindWidgets(name);
  std::vector<std::string> labels;
  if (index < 0 || size_t(index) >= views.size()) return labels;
  for (QAction* action : TopActions(views[size_t(index)]))
    labels.push_back(action->isSeparator() ? "-" : Plain(action->text()));
  return labels;
}

bool TestDriver::HasFocus(const char* name) {
  QWidget* view = FindWidget(name);
  if (!view) return false;
  // In a text control the focus sits on the inner edit, so that is what is compared. The window
  // need not be active.
  QWidget* part = Editor(view) ? Editor(view) : view;
  return view->window()->focusWidget() == part;
}

bool TestDriver::DrawsEqualAdvances(const char* name, const std::string& narrow, const std::string& wide) {
  QWidget* view = FindWidget(name);
  if (!view) return false;
  QFont font = view->font();
  // A row draws in the list's font unless it has one of its own.
  if (auto* list = qobject_cast<QListWidget*>(view); list && list->count() > 0) {
    // The first row stands for all of them: its own font is used, if it has one, for the whole
    // comparison.
    const QVariant own = list->item(0)->data(Qt::FontRole);
    if (own.isValid()) font = own.value<QFont>();
  }
  // Fractional metrics, so that widths differing by less than a pixel are not rounded to the same
  // number. In a font whose digits share one width, "1111" and "0000" compare equal.
  const QFontMetricsF metrics(font);
  return metrics.horizontalAdvance(QString::fromStdString(narrow)) ==
         metrics.horizontalAdvance(QString::fromStdString(wide));
}

std::vector<std::string> TestDriver::ListRows(const char* name) {
  std::vector<std::string> rows;
  auto* list = qobject_cast<QListWidget*>(FindWidget(name));
  for (int i = 0; list && i < list->count(); i++) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

bool TestDriver::ClickRow(const char* name, int row) { return ClickListRow(FindWidget(name), row, false); }

bool TestDriver::PressRowButton(const char* name, int row, std::string* spoken) {
  auto* list = qobject_cast<QListWidget*>(FindWidget(name));
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  // The button lives in the widget set on the row, so a plain row without one gives false.
  QWidget* bar = item ? list->itemWidget(item) : nullptr;
  auto* button = bar ? bar->findChild<QToolButton*>(QStringLiteral("row_button")) : nullptr;
  if (!button) return false;
  *spoken = button->accessibleName().toStdString();
  // The spoken name is read before the click, because the click may remove the row and the button
  // with it.
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

bool TestDriver::DoubleClickRow(const char* name, int row) {
  return ClickListRow(FindWidget(name), row, true);
}

bool TestDriver::PressEnter(const char* name) {
  QWidget* view = FindWidget(name);
  if (!view) return false;
  QWidget* part = Editor(view) ? Editor(view) : view;
  // Focus is set first, so that the key arrives as it would after the user had clicked into the
  // part.
  part->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(part, Qt::Key_Return);
  return true;
}

std::vector<std::string> TestDriver::Completions(const char* name) {
  std::vector<std::string> offered;
  QWidget* view = FindWidget(name);
  auto* edit = view ? qobject_cast<QLineEdit*>(Editor(view)) : nullptr;
  QCompleter* completer = edit ? edit->completer() : nullptr;
  if (!completer) return offered;
  // The completion model holds only the entries that match what is typed now, not the whole list
  // behind it.
  QAbstractItemModel* model = completer->completionModel();
  for (int row = 0; row < model->rowCount(); row++)
    offered.push_back(model->data(model->index(row, 0)).toString().toStdString());
  return offered;
}

bool TestDriver::ChooseCompletion(const char* name, int row) {
  QWidget* view = FindWidget(name);
  auto* edit = view ? qobject_cast<QLineEdit*>(Editor(view)) : nullptr;
  QCompleter* completer = edit ? edit->completer() : nullptr;
  if (!completer) return false;
  const QModelIndex index = completer->completionModel()->index(row, 0);
  // The row is checked first, so a bad one fails at once and does not wait for the popup. The
  // popup has to be visible before its rows have a place to click.
  if (!index.isValid() || !WaitFor([completer] { return completer->popup()->isVisible(); })) return false;
  QAbstractItemView* popup = completer->popup();
  popup->setCurrentIndex(index);
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
  return true;
}

namespace {
QMenu* FieldMenu(const char* name) {
  QWidget* view = FindWidget(name);
  auto* button =
      view ? view->findChild<QPushButton*>(QStringLiteral("button"), Qt::FindDirectChildrenOnly) : nullptr;
  return button ? button->menu() : nullptr;
}
}  // namespace

bool TestDriver::PopUpMenu(const char* name) {
  QWidget* view = FindWidget(name);
  QMenu* menu = FieldMenu(name);
  if (!menu) return false;
  // popup() returns at once, where exec() would block, so the test can go on while the menu is
  // open. It opens at the view's lower left corner.
  menu->popup(view->mapToGlobal(QPoint(0, view->height())));
  return true;
}

bool TestDriver::IsMenuOpen(const char* name) {
  QMenu* menu = FieldMenu(name);
  return menu && menu->isVisible();
}

namespace {

// The columns of `image` that hold a pixel far from `background`: the ink
// of a text; 0 when there is none. `atEdge`, where given, says whether
// the ink reaches the first or the last column.
int InkWidth(const QImage& image, QRgb background, bool* atEdge = nullptr) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); x++) {
    for (int y = 0; y < image.height(); y++) {
      const QRgb pixel = image.pixel(x, y);
      // Grey levels run from 0 to 255; a difference under 96 counts as background, so faint
      // smoothing at a letter's edge adds no width. On white, a grey of 160 is skipped and 159 is
      // ink.
      if (std::abs(qGray(pixel) - qGray(background)) < 96) continue;
      if (first < 0) first = x;
      last = x;
      // One inked pixel settles the column.
      break;
    }
  }
  if (atEdge) *atEdge = first == 0 || last == image.width() - 1;
  // The span from the first inked column to the last, gaps between letters included: 10 to 49
  // gives 40.
  return first < 0 ? 0 : last - first + 1;
}

}  // namespace

bool TestDriver::PressKeyWhereFocused(uint32 key, uint32 modifiers) {
  const QList<QKeySequence> sequences = KeyMapping::Sequences(key, modifiers);
  // An open popup takes the keys before any window. Unlike PressKey, nothing is activated here, so
  // the test sees where the focus really is.
  QWidget* window = QApplication::activePopupWidget();
  if (!window) window = QApplication::activeWindow();
  if (!window || sequences.isEmpty()) return false;
  const QKeyCombination pressed = sequences.first()[0];
  QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(focus, pressed.key(), pressed.keyboardModifiers());
  return true;
}

std::string TestDriver::ActiveWindowTitle() {
  QWidget* window = QApplication::activeWindow();
  return window ? window->windowTitle().toStdString() : std::string();
}

std::string TestDriver::HighlightedMenuItem() {
  // With submenus open, this is the one opened last, the one the keyboard moves in.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QAction* active = menu ? menu->activeAction() : nullptr;
  return active ? Plain(active->text()) : std::string();
}

std::vector<std::string> TestDriver::MenuShortcuts(const char* name, const std::vector<std::string>& path) {
  // An item without a shortcut gives an empty string, so the entries line up with MenuLabels for
  // the same path.
  QAction* menu = ActionAt(name, path);
  std::vector<std::string> keys;
  for (QAction* action : menu && menu->menu() ? SubmenuActions(menu->menu()) : QList<QAction*>())
    keys.push_back(action->shortcut().toString(QKeySequence::NativeText).toStdString());
  return keys;
}

std::string TestDriver::MenuMnemonics(const char* name) {
  auto* bar = qobject_cast<QMenuBar*>(FindWidget(name));
  std::string letters;
  for (QAction* action : bar ? bar->actions() : QList<QAction*>()) {
    // For "&File" this is Alt+F, and its key code is that of the capital letter, so "F" is added.
    // A title without a mnemonic adds a zero character, which keeps each letter at its title's
    // index.
    const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
    letters += mnemonic.isEmpty() ? '\0' : char(mnemonic[0].key());
  }
  return letters;
}

// Measures the ink of the text as the box shows it and again as drawn alone with room to spare. A
// `shown` clearly smaller than `whole` means that the box cuts the text.
bool TestDriver::TextInk(const char* name, int* shown, int* whole, bool* atEdge) {
  QWidget* view = FindWidget(name);
  auto* edit =
      view ? view->findChild<QLineEdit*>(QStringLiteral("edit"), Qt::FindDirectChildrenOnly) : nullptr;
  if (!edit) return false;
  QStyleOptionFrame panel;
  panel.initFrom(edit);
  panel.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit);
  // Inside the box's border only, so that the border is no ink.
  const QRect inside = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit);
  const QRgb base = edit->palette().color(QPalette::Base).rgb();
  *shown = InkWidth(edit->grab(inside).toImage(), base, atEdge);
  const QFontMetrics metrics(edit->font());
  // 10 pixels are left free on each side and 2 above and below, matching where the text is drawn,
  // so no letter that leans past its advance is cut.
  QImage alone(metrics.horizontalAdvance(edit->text()) + 20, metrics.height() + 4, QImage::Format_RGB32);
  alone.fill(base);
  QPainter painter(&alone);
  painter.setFont(edit->font());
  painter.setPen(edit->palette().color(QPalette::Text));
  painter.drawText(10, metrics.ascent() + 2, edit->text());
  // Painting has to end before the image is read.
  painter.end();
  *whole = InkWidth(alone, base);
  return true;
}

double TestDriver::TextContrast(const char* name, const char* part) {
  QWidget* view = FindWidget(name);
  QWidget* shown =
      view && part ? view->findChild<QWidget*>(QLatin1String(part), Qt::FindDirectChildrenOnly) : view;
  // 0 marks a part that is missing or hidden; a measured contrast is at least 1, so the two cannot
  // be confused.
  if (!shown || !shown->isVisible()) return 0;
  // The window as drawn, so that the fill behind the part is the real one.
  const QImage window = shown->window()->grab().toImage();
  const QImage image = window.copy(QRect(shown->mapTo(shown->window(), QPoint(0, 0)), shown->size()));
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++) counts[image.pixel(x, y)]++;
  QRgb background = 0;
  int most = 0;
  // The most frequent colour is taken as the background, since text covers less of its area than
  // the fill behind it.
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) std::tie(background, most) = std::pair(it.key(), it.value());
  }
  // Smoothed edges mix text and background, so the pixel furthest from the background comes
  // nearest to the text's real colour. An area of one colour gives 1.
  double best = 1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    best = std::max(best, ContrastRatio(it.key() & 0xffffff, background & 0xffffff));
  return best;
}

void TestDriver::UseDesktop(Desktop desktop) {
  QtDisplay::Get();
  // Set on the first call only, so that call must come before anything else changes the font or
  // palette. QtDisplay::Get() runs before them so that the display is up when they are read.
  static const QFont startedFont = QApplication::font();
  static const QPalette startedPalette = QApplication::palette();
  // Every switch starts from the saved state, so asking for the double font twice does not double
  // it again, and a dark palette does not outlast its test.
  QApplication::setFont(startedFont);
  QApplication::setPalette(startedPalette);
  if (desktop == Desktop::kTwiceTheFont) {
    QFont twice = startedFont;
    // A font given in points has a pixelSize() of -1, so the size really in use comes from
    // QFontInfo: 13 pixels become 26.
    twice.setPixelSize(2 * QFontInfo(startedFont).pixelSize());
    QApplication::setFont(twice);
  } else if (desktop == Desktop::kDark) {
    const QColor text(239, 240, 241), panel(35, 38, 41);
    // This constructor works out the remaining shades from the button and window colours; the
    // roles that matter for reading text are then set by hand.
    QPalette dark(QColor(49, 54, 59), panel);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      dark.setColor(role, text);
    dark.setColor(QPalette::Base, QColor(27, 30, 32));
    dark.setColor(QPalette::Window, panel);
    QApplication::setPalette(dark);
  }
  // Lets the widgets handle the font and palette changes, and lay themselves out again, before the
  // test measures them.
  ProcessEvents();
}
