// SPDX-License-Identifier: MIT
// The peer of a window: a Qt top-level whose client area is the window's
// frame. Look, feel and flags map to what Linux window managers show:
// floating feels make a tool window (kept above, never focused by
// itself), a floating look with any other feel and a modal look a dialog,
// bordered looks a frameless window; the "not closable/zoomable/
// minimizable" flags drop those buttons. Size limits (and B_NOT_RESIZABLE,
// which the window turns into equal limits) bound what the user can do.
#pragma once

#include <vector>

#include "platform/interface/DisplayedFrame.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/qt/ViewPeer.h"

class WindowPeer final : public ViewPeer {
 public:
  // The widget records its moves and resizes in `displayed`.
  WindowPeer(const PeerIdentity& identity, const char* title, window_look look, window_feel feel,
             uint32 flags, DisplayedFrame displayed);

  void SetTitle(const char* title);
  // Pixel sizes of the client area (not the platform's inclusive widths).
  void SetSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight);
  // Shows the window, raised and active (it takes the keyboard focus, as
  // a window the user just opened does), or hides it.
  void SetShown(bool shown);
  // Un-minimises, raises and activates the shown window; `token` (may be
  // empty) is the activation token of the launch that asked for it, an
  // XDG activation token on Wayland, a startup notification id on X11.
  void Activate(std::string token);
  // Reports kPeerShortcut with `index` when `key` with exactly `modifiers`
  // is pressed anywhere in the window (see KeyMapping).
  void AddShortcut(int32 index, uint32 key, uint32 modifiers);
  // The keyboard navigation order: the focus parts of these peers, in order.
  void SetTabOrder(std::vector<std::shared_ptr<PeerSlot>> order);
};
