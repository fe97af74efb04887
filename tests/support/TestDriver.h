// SPDX-License-Identifier: MIT
// Drives the interface as a user would, for tests on Qt's offscreen
// platform. Everything here runs on the GUI thread (the test's main
// thread, which made the first window) and goes through the peers'
// widgets, so a press or a pick takes the real path from the widget to the
// posted message. Widgets are found by their view's name (the object
// name), windows by their title; the first match among visible windows
// wins, then among hidden ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/qt/StatusBarPeer.h"
#include "platform/support/BRect.h"
#include "platform/support/rgb_color.h"

class BApplication;
class BLooper;
class BWindow;

// What a status bar shows on the screen: its texts, value and maximum,
// and the bar's colour.
struct StatusBarReading : StatusBarState {};

// What the open alert shows.
struct AlertReading {
  std::string title;
  std::string text;
  alert_type type = B_EMPTY_ALERT;
  std::vector<std::string> buttons;
  int32 defaultButton = -1;
  BRect frame;   // on the screen, its border included
  BRect screen;  // the area of the alert's screen that windows may take
};

class TestDriver {
 public:
  // Runs Qt's events until `condition` holds or `timeoutMs` pass; returns
  // the condition's last value.
  static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  // Runs the events that are pending now.
  static void ProcessEvents();
  // Locks `looper` while running events, so that a looper waiting for the
  // GUI thread meanwhile is served; false after `timeoutMs`.
  static bool LockLooper(BLooper* looper, int timeoutMs = 5000);
  // Asks `window` to quit as its close box does and runs events until it
  // has gone; false when it refused or did not go within `timeoutMs`.
  static bool QuitWindow(BWindow* window, int timeoutMs = 5000);

  // Clicks the button.
  static bool Press(const char* name);
  // Triggers the item at `path` (menu labels, then the item's) of the menu
  // bar or menu field `name`.
  static bool PickMenuItem(const char* name, const std::vector<std::string>& path);
  // The labels of the items at `path` of a menu bar or menu field (an
  // empty path: a field's menu, a bar's menus); separators as "-".
  static std::vector<std::string> MenuLabels(const char* name, const std::vector<std::string>& path);
  // The titles of menu bar `name` that show whole inside the bar as drawn
  // now, in order (a title that does not fit is not drawn in the bar).
  static std::vector<std::string> TitlesShownInBar(const char* name);
  // Types `text` as key presses into a text control or text view, after
  // selecting all and deleting it when `replace` is true.
  static bool Type(const char* name, const char* text, bool replace = true);
  // Puts `text` on the clipboard and pastes it (Ctrl+V) into a text
  // control or text view where its cursor is, or in place of all it holds
  // (selected with Ctrl+A) when `replace` is true, as a user does.
  static bool Paste(const char* name, const std::string& text, bool replace = false);
  // Pops up a menu field's menu as a click does, without waiting for it
  // to close; and whether it is open on the screen.
  static bool PopUpMenu(const char* name);
  static bool IsMenuOpen(const char* name);
  // What the completer of a text control offers now for its typed text,
  // in its order; empty when it has no completer.
  static std::vector<std::string> Completions(const char* name);
  // Chooses the completion at `row` of those offered, as a click on its
  // row of the completer's list does; false when there is no such row.
  static bool ChooseCompletion(const char* name, int row);
  // The text on the screen of a text control, text view, button, menu
  // field (its button) or a label part.
  static std::string Text(const char* name);
  static bool ReadStatusBar(const char* name, StatusBarReading* reading);
  // The open alert; false when there is none.
  static bool FindAlert(AlertReading* reading);
  // Clicks button `index` of the open alert, or presses Return in it.
  static bool AnswerAlert(int32 index);
  static bool AnswerAlertWithReturn();
  // Picks the files `names` of the folder `folder` in the open file panel
  // (BFilePanel) and accepts them; false when no panel is open.
  static bool ChooseFiles(const std::string& folder, const std::vector<std::string>& names);
  // Drops `data` of `mimeType` at `where` (the widget's own coordinates).
  static bool Drop(const char* name, BPoint where, const std::string& mimeType, const std::string& data);
  // Drops a replicant, `archive` being a view's flattened archive, as a
  // replicant handle's drag does.
  static bool DropReplicant(const char* name, BPoint where, const std::string& archive);
  // Whether the window titled `title` shows a replicant handle.
  static bool HasReplicantHandle(const char* title);
  // Right-clicks the replicant handle of the window titled `title` and
  // chooses `label` from the menu that opens; false, with the menu closed
  // again, when there is no handle or its menu has no such item.
  static bool ChooseFromHandleMenu(const char* title, const char* label);

  // The words of text view `name` that show the red wavy underline of a
  // misspelling, in the text's order; of a text control, the words under
  // which red is drawn (read from its pixels).
  static std::vector<std::string> UnderlinedWords(const char* name);
  // Right-clicks the first place in text view or text control `name` where `word` stands
  // whole and chooses `label` from the context menu that opens; false,
  // with the menu closed again, when there is no such word or item.
  static bool ChooseFromTextMenu(const char* name, const char* word, const char* label);
  // The labels of that menu, separators as "-", closed again after.
  static std::vector<std::string> TextMenuLabels(const char* name, const char* word);

  // What the user does to a window: the close box, a move of the client
  // area to `where`, a resize to the platform's Width/Height.
  static bool CloseWindow(const char* title);
  // Whether a window titled `title` is on screen: once it is, every view
  // its constructor added is there too (the display applies them in order).
  static bool IsShown(const char* title);
  static bool MoveWindow(const char* title, BPoint where);
  static bool ResizeWindow(const char* title, float width, float height);
  // The widget's frame in its parent widget's coordinates (a window's on
  // the screen), as an inclusive rectangle.
  static bool WidgetFrame(const char* name, BRect* frame);
  // The names of the views that Tab visits in the window, in order.
  static std::vector<std::string> TabOrder(const char* title);
  // The width at which a text view wraps its lines, or -1.
  static int WrapWidth(const char* name);
  // What assistive technology reads for a view: the part that speaks for
  // it (a field's edit box, a menu field's button, a status bar's bar, a
  // string view's label, else its widget) with its name, its description and its role as Qt names
  // it ("EditableText", "Button", "ProgressBar", ...). A window, found by
  // its title, gives its own.
  static std::string AccessibleName(const char* name);
  static std::string AccessibleDescription(const char* name);
  static std::string AccessibleRole(const char* name);
  // The names of every object that assistive technology finds in the
  // window titled `title` (the window's own first, then its tree's in
  // depth-first order), empty names left out.
  static std::vector<std::string> SpokenNames(const char* title);
  // Those of SpokenNames that are the view name of a widget of the
  // window: internal names that no listener should hear.
  static std::vector<std::string> ViewNamesHeard(const char* title);
  // Makes the window the active one and presses `key` with `modifiers`
  // (as for BWindow::AddShortcut) where its keyboard focus is, as a user
  // does: window shortcuts and menu keys answer it. False without such a
  // window, or when it could not become active.
  static bool PressKey(const char* title, uint32 key, uint32 modifiers = 0);
  // Presses `key` with `modifiers` where the keyboard focus is now: in the
  // open menu, else in the active window, which is not made active first
  // (so a window that did not take the focus does not get the key).
  // False when no window is active.
  static bool PressKeyWhereFocused(uint32 key, uint32 modifiers = 0);
  // The title of the active window, or "".
  static std::string ActiveWindowTitle();
  // The label of the highlighted item of the open menu; "" when none is.
  static std::string HighlightedMenuItem();
  // The keys the items at `path` of a menu bar show beside their labels,
  // as the desktop writes them ("Ctrl+Q"; "" for an item without).
  static std::vector<std::string> MenuShortcuts(const char* name, const std::vector<std::string>& path);
  // The letter the desktop's mnemonic of each menu of bar `name` is, in
  // order ('\0' where a title has none).
  static std::string MenuMnemonics(const char* name);
  // The name of the view whose part has the window's keyboard focus; "".
  static std::string FocusedView(const char* title);
  // The title of the menu open now, which is then closed; "" when none is.
  static std::string TakeShownMenu();
  // How wide the ink of a one-line field's text is as drawn in its box
  // (`shown`) and as the same text in the same font drawn alone
  // (`whole`), in pixels, and whether the ink in the box reaches an edge
  // of the room inside its border (`atEdge`): a text cut by the box shows
  // less ink, or ink up to where it is cut off.
  static bool TextInk(const char* name, int* shown, int* whole, bool* atEdge);
  // The WCAG contrast ratio between the text and the background of a part
  // of view `name` ("label" for a labelled control's or a status bar's
  // label; null for the view's own widget), read from the window as it is
  // drawn: the background is the commonest colour, the text the one that
  // differs most from it. 0 when there is no such part.
  static double TextContrast(const char* name, const char* part = nullptr);
  // What the desktop gives the application: the font and palette it was
  // started with, its font at twice the size (windows made afterwards
  // scale their frames), or a dark palette as a desktop theme sets it
  // (light text on dark panels, no style sheet).
  enum class Desktop { kAsStarted, kTwiceTheFont, kDark };
  static void UseDesktop(Desktop desktop);
  // Saves a picture of the window to a PNG file.
  static bool Grab(const char* title, const char* pngPath);

  // Runs `app`'s loop (BApplication::Run, with the display) with `body`
  // on the GUI thread inside it. However `body` ends (a failed assertion
  // included), any alert left open is answered with its first button and
  // the application, if it still runs, is asked to quit. Returns Run()'s
  // status once it has returned.
  static status_t RunApplication(BApplication* app, const std::function<void()>& body);

  // How many views of that name have widgets now.
  static int CountViews(const char* name);
  // Whether a check box is ticked.
  static bool IsChecked(const char* name);
  // True when the one-line field of text control `name` hides its text
  // (password echo).
  static bool IsTypingHidden(const char* name);
  // The label on a box's border.
  static std::string BoxLabel(const char* name);
  // The label of the marked item of a menu field's menu; "" when none is.
  static std::string MarkedItem(const char* name);
  // MenuLabels of a menu bar's or field's own items, for the `index`th
  // view (from 0, in window and tree order) of that name.
  static std::vector<std::string> MenuLabelsOfNth(const char* name, int index);
  // Whether the view's focus part is its window's focus widget.
  static bool HasFocus(const char* name);
  // Whether `narrow` and `wide` take the same room across in the font that
  // the view draws its text with (for a list, its rows'): a column of such
  // text lines up. False when there is no such view.
  static bool DrawsEqualAdvances(const char* name, const std::string& narrow, const std::string& wide);

  // The label of the `nth` view named `name` (from 0, in window and tree
  // order) as the user reads it, how wide it needs to be to show whole in
  // its font with the style's margins, and how wide its widget is, in
  // pixels: a button's or a menu field's button, a check box, a labelled
  // field's or a string view's caption, and where the widget's right edge
  // is in the coordinates of the view's parent. False when there is no
  // such view or label.
  struct LabelRoom {
    std::string text;
    int needed = 0;
    int room = 0;
    int right = 0;
  };
  static bool ReadLabelRoom(const char* name, LabelRoom* label, int nth = 0);

  // The rows of a list view as shown.
  static std::vector<std::string> ListRows(const char* name);
  // Clicks, or double-clicks, row `row` of a list view.
  static bool ClickRow(const char* name, int row);
  static bool DoubleClickRow(const char* name, int row);
  // Clicks the button of row `row` of a list view whose rows have one
  // (BListView::SetRowButton), and gives the name screen readers hear for
  // it in `*spoken`; false when there is none.
  static bool PressRowButton(const char* name, int row, std::string* spoken);
  // Presses Enter in a list view (or any view with a focus part).
  static bool PressEnter(const char* name);
};
