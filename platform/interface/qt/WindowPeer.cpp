// SPDX-License-Identifier: MIT
#include "platform/interface/qt/WindowPeer.h"

#include <QGuiApplication>
#include <QShortcut>

#include "platform/interface/qt/KeyMapping.h"
#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/QtDisplay.h"
#include "platform/interface/qt/WindowWidget.h"

namespace {
Qt::WindowFlags KindFlags(window_look look, window_feel feel) {
  if (look == B_FLOATING_WINDOW_LOOK || feel == B_FLOATING_APP_WINDOW_FEEL ||
      feel == B_FLOATING_ALL_WINDOW_FEEL) {
    return Qt::Tool;
  }
  if (look == B_MODAL_WINDOW_LOOK) return Qt::Dialog;
  if (look == B_BORDERED_WINDOW_LOOK || look == B_NO_BORDER_WINDOW_LOOK) {
    return Qt::Window | Qt::FramelessWindowHint;
  }
  return Qt::Window;
}

Qt::WindowFlags ButtonFlags(uint32 flags) {
  Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (!(flags & B_NOT_CLOSABLE)) buttons |= Qt::WindowCloseButtonHint;
  if (!(flags & B_NOT_ZOOMABLE) && !(flags & B_NOT_RESIZABLE)) buttons |= Qt::WindowMaximizeButtonHint;
  if (!(flags & B_NOT_MINIMIZABLE)) buttons |= Qt::WindowMinimizeButtonHint;
  return buttons;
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
                 auto* window =
                     new WindowWidget(messenger, displayed, KindFlags(look, feel) | ButtonFlags(flags));
                 window->setWindowTitle(FromUtf8(text));
                 window->setWindowModality(Modality(feel));
                 window->setAttribute(Qt::WA_DeleteOnClose, false);
                 slot.widget = window;
               }) {}

void WindowPeer::SetTitle(const char* title) {
  Post([text = TextOf(title)](PeerSlot& slot) { slot.widget->setWindowTitle(FromUtf8(text)); });
}

void WindowPeer::SetSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight) {
  Post([=](PeerSlot& slot) {
    slot.widget->setMinimumSize(minWidth, minHeight);
    slot.widget->setMaximumSize(maxWidth, maxHeight);
  });
}

void WindowPeer::SetShown(bool shown) {
  Post([shown](PeerSlot& slot) {
    if (shown) QtDisplay::Get().PrepareToShow();
    slot.widget->setVisible(shown);
    if (shown) slot.widget->raise();
  });
}

void WindowPeer::Activate(std::string token) {
  Post([token = std::move(token)](PeerSlot& slot) {
    QWidget* window = slot.widget;
    // Qt's Wayland activation takes the token from the environment, once.
    if (!token.empty() && QGuiApplication::platformName() == QLatin1String("wayland"))
      qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
  });
}

void WindowPeer::AddShortcut(int32 index, uint32 key, uint32 modifiers) {
  Post([index, keys = KeyMapping::Sequences(key, modifiers)](PeerSlot& slot) {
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
      if (!focus) continue;
      if (previous) QWidget::setTabOrder(previous, focus);
      previous = focus;
    }
  });
}
