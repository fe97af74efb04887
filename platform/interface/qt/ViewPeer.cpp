// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ViewPeer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <algorithm>

#include "platform/interface/qt/FrameScale.h"
#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/QtDisplay.h"
#include "platform/interface/qt/ViewColour.h"
#include "platform/interface/qt/ViewWidget.h"

// Carries a view's changes from its own thread to its widgets on the GUI thread. The constructor
// makes the shared slot at once but only posts the building, so a peer can take changes before its
// widgets exist; those queue behind the build. Posted closures hold the slot, not the peer, so
// they may run after the peer is gone, and they are skipped once the widget is. StringWidth needs
// an answer, so it goes through Call and blocks. A plain peer builds a ViewWidget inside the
// parent's content widget, or with no parent widget when there is no parent peer.
std::unique_ptr<ViewPeer> ViewPeer::MakePlain(ViewPeer* parent, const PeerIdentity& identity) {
  return std::unique_ptr<ViewPeer>(new ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) {
    slot.widget = new ViewWidget(up ? up->content.data() : nullptr, slot.address);
  }));
}

ViewPeer::ViewPeer(ViewPeer* parent, const PeerIdentity& identity, Builder build)
    : fSlot(std::make_shared<PeerSlot>()) {
  fSlot->address = PeerAddress{identity.window, identity.token};
  // The parent's slot is shared rather than its peer pointed to, because the parent peer may be
  // destroyed before the closure runs.
  std::shared_ptr<PeerSlot> parentSlot = parent ? parent->fSlot : nullptr;
  QtDisplay::Get().Post([slot = fSlot, parentSlot, identity, build = std::move(build)] {
    if (parentSlot && !parentSlot->content) return;  // the parent went first
    build(*slot, parentSlot.get());
    // Children are built inside content, so a builder that sets only the widget gets the widget
    // itself as content; left null, it would make the children's builds return early.
    if (!slot->content) slot->content = slot->widget;
    slot->widget->setObjectName(QString::fromStdString(identity.name));
    slot->widget->setProperty(kViewProperty, true);
    Name(*slot, identity.accessibleName);
  });
}

void ViewPeer::Name(PeerSlot& slot, const std::string& name) {
  const QString spoken = QString::fromStdString(name);
  // Focus and spoken may be null when the builder did not set them, hence the test on each part.
  for (QWidget* part : {slot.widget.data(), slot.focus.data(), slot.spoken.data()}) {
    if (part) part->setAccessibleName(spoken);
  }
}

void ViewPeer::SetAccessibleName(const std::string& name) {
  Post([name](PeerSlot& slot) { Name(slot, name); });
}

ViewPeer::~ViewPeer() {
  if (!fOwnsWidgets) return;
  // The closure's share of the slot keeps it alive past this destructor, and deleteLater lets
  // events in progress on the widget finish first.
  Post([](PeerSlot& slot) { slot.widget->deleteLater(); });
}

void ViewPeer::Post(std::function<void(PeerSlot&)> op) const {
  QtDisplay::Get().Post([slot = fSlot, op = std::move(op)] {
    // Tested when the closure runs, not when it is posted: the widget may be built or destroyed in
    // between.
    if (slot->widget) op(*slot);
  });
}

void ViewPeer::PostBatched(std::function<void(PeerSlot&)> op) const {
  QtDisplay::Get().PostBatched([slot = fSlot, op = std::move(op)] {
    if (slot->widget) op(*slot);
  });
}

bool ViewPeer::Call(const std::function<void(PeerSlot&)>& op) const {
  bool ran = false;
  // Capturing by reference is sound only because this call waits; the posting variants must copy
  // what they need.
  QtDisplay::Get().Call([&] {
    if (!fSlot->widget) return;
    op(*fSlot);
    ran = true;
  });
  return ran;
}

float ViewPeer::StringWidth(const std::string& text) const {
  float width = 0;
  Call([&](PeerSlot& slot) {
    const QWidget* widget = slot.widget;
    // The font was set in scaled pixels, so the factor is divided out: an advance of 30 pixels at
    // factor 1.5 gives 20.
    width = float(widget->fontMetrics().horizontalAdvance(FromUtf8(text)) / FrameScale::Of(widget));
  });
  return width;
}

void ViewPeer::SetFrame(BRect frame) {
  Post([frame](PeerSlot& slot) {
    QWidget* widget = slot.widget;
    const qreal factor = FrameScale::Of(widget);
    widget->setGeometry(widget->isWindow() ? FrameScale::WindowGeometry(frame, factor)
                                           : FrameScale::Geometry(frame, factor));
  });
}

void ViewPeer::SetViewColor(rgb_color color) {
  Post([color](PeerSlot& slot) { ViewColour::Fill(slot.widget, color); });
}

void ViewPeer::SetFont(bool fixed, float size) {
  Post([fixed, size](PeerSlot& slot) {
    QFont font = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    // Qt takes only pixel sizes above zero, so a tiny or zero size becomes 1.
    font.setPixelSize(std::max(1, FrameScale::Pixels(size, FrameScale::Of(slot.widget))));
    slot.widget->setFont(font);
  });
}

void ViewPeer::SetFontSize(float size) {
  Post([size](PeerSlot& slot) {
    // Starts from the widget's present font, so a fixed-width face chosen by SetFont stays when
    // only the size changes.
    QFont font = slot.widget->font();
    font.setPixelSize(std::max(1, FrameScale::Pixels(size, FrameScale::Of(slot.widget))));
    slot.widget->setFont(font);
  });
}

void ViewPeer::SetHidden(bool hidden) {
  Post([hidden](PeerSlot& slot) { slot.widget->setVisible(!hidden); });
}

void ViewPeer::MakeFocus(bool focus) {
  Post([focus](PeerSlot& slot) {
    if (!slot.focus) return;
    if (focus) {
      slot.focus->setFocus(Qt::OtherFocusReason);
    } else {
      slot.focus->clearFocus();
    }
  });
}

void ViewPeer::SetScrollBars(bool horizontal, bool vertical) {
  Post([horizontal, vertical](PeerSlot& slot) {
    auto* area = qobject_cast<QAbstractScrollArea*>(slot.widget.data());
    if (!area) return;
    area->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);  // the scroll view draws the border
  });
}

void ViewPeer::AcceptReplicants(BMessenger shelf) {
  Post([shelf](PeerSlot& slot) {
    if (auto* plain = dynamic_cast<ViewWidget*>(slot.widget.data())) plain->AcceptReplicants(shelf);
  });
}
