// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ScrollViewPeer.h"

#include <QFrame>

#include "platform/interface/qt/PeerSlot.h"

// Builds the frame for a scroll view, its border style chosen once at construction: a sunken panel
// of line width 2, a plain box of line width 1, or nothing. The finished frame becomes the view's
// own widget in the slot.
ScrollViewPeer::ScrollViewPeer(ViewPeer* parent, const PeerIdentity& identity, border_style border)
    : ViewPeer(parent, identity, [border](PeerSlot& slot, PeerSlot* up) {
        auto* frame = new QFrame(up->content);
        switch (border) {
          case B_FANCY_BORDER:
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            frame->setLineWidth(2);
            break;
          case B_PLAIN_BORDER:
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
            break;
          case B_NO_BORDER:
            frame->setFrameStyle(QFrame::NoFrame);
            break;
        }
        slot.widget = frame;
      }) {}
