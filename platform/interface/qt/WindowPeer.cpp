// SPDX-License-Identifier: MIT
#include "platform/interface/qt/WindowPeer.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QShortcut>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/interface/qt/FrameScale.h"
#include "platform/interface/qt/KeyMapping.h"
#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/QtDisplay.h"
#include "platform/interface/qt/WindowWidget.h"

namespace {
// Turns a window's look, feel and flags into Qt window flags and posts its changes to the GUI
// thread through ViewPeer. The feel is tested before the look, so a floating feel gives a tool
// window even with a borderless look. The kind is combined with the title bar buttons when the
// constructor's builder makes the WindowWidget. Activate brings a window forward through Qt and
// then, on X11, also sends the startup notification and activation messages directly over xcb.
Qt::WindowFlags KindFlags(window_look look, window_feel feel) {
  if (feel == B_FLOATING_APP_WINDOW_FEEL || feel == B_FLOATING_ALL_WINDOW_FEEL) return Qt::Tool;
  if (look == B_FLOATING_WINDOW_LOOK || look == B_MODAL_WINDOW_LOOK) return Qt::Dialog;
  if (look == B_BORDERED_WINDOW_LOOK || look == B_NO_BORDER_WINDOW_LOOK) {
    return Qt::Window | Qt::FramelessWindowHint;
  }
  return Qt::Window;
}

Qt::WindowFlags ButtonFlags(uint32 flags) {
  // CustomizeWindowHint turns off Qt's default decorations, so the title and system menu have to
  // be asked for again along with the buttons.
  Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (!(flags & B_NOT_CLOSABLE)) buttons |= Qt::WindowCloseButtonHint;
  // Zooming resizes the window, so either flag removes the button: B_NOT_RESIZABLE alone still
  // leaves close and minimise.
  if (!(flags & B_NOT_ZOOMABLE) && !(flags & B_NOT_RESIZABLE)) buttons |= Qt::WindowMaximizeButtonHint;
  if (!(flags & B_NOT_MINIMIZABLE)) buttons |= Qt::WindowMinimizeButtonHint;
  return buttons;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // Waits for a round trip to the X server; the 0 asks it to create the atom if no client has yet.
  // The reply is malloc'ed by xcb and belongs to the caller, and a failed request gives a null
  // reply, which free accepts.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

// The time of the user's action that a startup notification id carries
// ("..._TIME1234"), or 0 (XCB_CURRENT_TIME) when it carries none.
uint32_t TimeOf(const std::string& id) {
  const size_t at = id.rfind("_TIME");
  // The last "_TIME" counts, as the text before it may hold the same letters. The 5 skips the
  // marker, and strtoul stops at the first character that is not a digit: "app_TIME1234" gives
  // 1234, "app_TIME" gives 0.
  return at == std::string::npos ? 0 : uint32_t(strtoul(id.c_str() + at + 5, nullptr, 10));
}

// A startup notification message (its text with the closing NUL) to the
// root window, in the 20-byte pieces of the protocol.
void SendStartupInfo(xcb_connection_t* connection, xcb_window_t root, xcb_window_t from,
                     const std::string& text) {
  xcb_atom_t type = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  // The bound includes size() so that the closing NUL is sent too. A text of 45 bytes goes as 20,
  // 20 and 5 with NULs after; one of exactly 20 needs a second piece, all NULs, to end it.
  for (size_t at = 0; at <= text.size(); at += 20) {
    // Cleared for each piece, since copy writes no terminator and the unused bytes must be NUL.
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = from;
    event.type = type;
    text.copy(reinterpret_cast<char*>(event.data.data8), 20, at);
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
    // Only the first piece carries the BEGIN type; receivers use it to tell where a new message
    // starts.
    type = more;
  }
}

// On X11, what the startup notification protocol asks of a window that a
// launch `id` brings forward: the id on the window (_NET_STARTUP_ID), the
// launch's feedback ended ("remove"), and the activation asked with the
// time of the user's action, so that a window manager that guards the
// focus lets it through.
void ActivateForLaunch(QWidget* window, const std::string& id) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The native interface is null when Qt runs on another platform, so a Wayland token goes no
  // further than this.
  if (!x11 || id.empty()) return;
  xcb_connection_t* connection = x11->connection();
  const auto own = xcb_window_t(window->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, own, Atom(connection, "_NET_STARTUP_ID"),
                      Atom(connection, "UTF8_STRING"), 8, uint32_t(id.size()), id.data());
  std::string quoted;
  for (char c : id) {
    // The id is sent between quotes, so a quote or backslash inside it needs a backslash before
    // it: a"b becomes a\"b.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  SendStartupInfo(connection, root, own, "remove: ID=\"" + quoted + "\"");
  xcb_client_message_event_t activate = {};
  activate.response_type = XCB_CLIENT_MESSAGE;
  activate.format = 32;
  activate.window = own;
  activate.type = Atom(connection, "_NET_ACTIVE_WINDOW");
  activate.data.data32[0] = 1;  // from an application
  activate.data.data32[1] = TimeOf(id);
  // Sent to the root window with the substructure masks, which is where a window manager listens
  // for such requests; the event's own window field says which window is meant.
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&activate));
  // xcb only buffers requests, so without the flush these could wait until something else writes
  // to the connection.
  xcb_flush(connection);
}

Qt::WindowModality Modality(window_feel feel) {
  if (feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_ALL_WINDOW_FEEL) return Qt::ApplicationModal;
  return Qt::NonModal;
}
}  // namespace

WindowPeer::WindowPeer(const PeerIdentity& identity, const char* title, window_look look, window_feel feel,
                       uint32 flags, DisplayedFrame displayed)
    : ViewPeer(nullptr, identity,
               [messenger = identity.window, text = TextOf(title), look, feel, flags, displayed](
                   PeerSlot& slot, PeerSlot*) {
                 // The title was turned into text on the caller's thread, because this runs later,
                 // when the caller's pointer may no longer be valid.
                 auto* window =
                     new WindowWidget(messenger, displayed, KindFlags(look, feel) | ButtonFlags(flags));
                 window->setWindowTitle(FromUtf8(text));
                 window->setWindowModality(Modality(feel));
                 // Closing must not destroy the widget: the peer's destructor does that, and the
                 // looper decides whether the window quits.
                 window->setAttribute(Qt::WA_DeleteOnClose, false);
                 slot.widget = window;
               }) {}

void WindowPeer::SetTitle(const char* title) {
  Post([text = TextOf(title)](PeerSlot& slot) { slot.widget->setWindowTitle(FromUtf8(text)); });
}

void WindowPeer::SetSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight) {
  Post([=](PeerSlot& slot) {
    // The limits come in unscaled pixels and the widget is measured in scaled ones, so 200 at
    // factor 1.5 bounds it at 300.
    const qreal factor = FrameScale::Of(slot.widget);
    const auto scaled = [factor](int pixels) { return FrameScale::Pixels(float(pixels), factor); };
    slot.widget->setMinimumSize(scaled(minWidth), scaled(minHeight));
    slot.widget->setMaximumSize(scaled(maxWidth), scaled(maxHeight));
  });
}

void WindowPeer::SetShown(bool shown) {
  Post([shown](PeerSlot& slot) {
    if (shown) QtDisplay::Get().PrepareToShow();
    slot.widget->setVisible(shown);
    // Hiding ends here; raising and activating are for a window being shown.
    if (!shown) return;
    slot.widget->raise();
    slot.widget->activateWindow();
  });
}

void WindowPeer::Activate(std::string token) {
  Post([token = std::move(token)](PeerSlot& slot) {
    QWidget* window = slot.widget;
    // Qt's Wayland activation takes the token from the environment, once.
    if (!token.empty() && QGuiApplication::platformName() == QLatin1String("wayland"))
      qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
    // Clears only the minimised bit, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    ActivateForLaunch(window, token);
  });
}

void WindowPeer::AddShortcut(int32 index, uint32 key, uint32 modifiers) {
  Post([index, keys = KeyMapping::Sequences(key, modifiers)](PeerSlot& slot) {
    // Owned by the window's widget, so it needs no removal. The handler copies the address and
    // index and so does not depend on this peer.
    auto* shortcut = new QShortcut(slot.widget);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, [address = slot.address, index] {
      BMessage pressed(kPeerShortcut);
      pressed.AddInt32(kPeerShortcutIndex, index);
      address.Report(pressed);
    });
  });
}

void WindowPeer::SetTabOrder(std::vector<std::shared_ptr<PeerSlot>> order) {
  Post([order = std::move(order)](PeerSlot&) {
    QWidget* previous = nullptr;
    for (const auto& peer : order) {
      QWidget* focus = peer->focus;
      // Focus parts are read when the closure runs, after builds posted earlier. A peer without
      // one is skipped and the chain continues past it: for A, a label and B, A is followed
      // directly by B.
      if (!focus) continue;
      if (previous) QWidget::setTabOrder(previous, focus);
      previous = focus;
    }
  });
}
