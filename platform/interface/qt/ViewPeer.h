// SPDX-License-Identifier: MIT
// The looper side's handle on the widgets that mirror one view.
//
// A peer is made, changed and destroyed from the view's thread; every
// change is posted to the GUI thread in order and never waits. Reads
// (a field's text) wait for the GUI thread. The widgets report use to the
// view's window as posted messages naming the view's token.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/app/BMessenger.h"
#include "platform/support/BRect.h"
#include "platform/support/rgb_color.h"

struct PeerSlot;

// What a peer says about its view to Qt and to the window it reports to.
struct PeerIdentity {
  std::string name;            // the Qt object name: the view's name
  std::string accessibleName;  // what a screen reader says
  int64 token = 0;             // the view's token in its window's reports
  BMessenger window;           // the looper the peer reports to
};

class ViewPeer {
 public:
  // Builds a peer's widgets on the GUI thread: sets slot.widget (and
  // slot.content, slot.focus where they differ), made as a child of
  // `parent`'s content widget (null for a top-level window).
  using Builder = std::function<void(PeerSlot& slot, PeerSlot* parent)>;

  // A plain view's peer: a widget that fills with the view colour and
  // reports drops as B_SIMPLE_DATA. `parent` is the parent view's peer.
  static std::unique_ptr<ViewPeer> MakePlain(ViewPeer* parent, const PeerIdentity& identity);

  ViewPeer(const ViewPeer&) = delete;
  ViewPeer& operator=(const ViewPeer&) = delete;
  // Destroys the widgets (on the GUI thread) unless Orphan() was called.
  virtual ~ViewPeer();

  // The frame in the parent's coordinates (the screen's for a window),
  // edges inclusive as the platform's frames are.
  void SetFrame(BRect frame);
  void SetViewColor(rgb_color color);
  void SetFontSize(float size);
  // The system's fixed-width face or its plain one, at `size` pixels, for
  // the widget and the parts inside it.
  void SetFont(bool fixed, float size);
  void SetHidden(bool hidden);
  // What a screen reader says for the view (see PeerSlot::spoken).
  void SetAccessibleName(const std::string& name);
  void MakeFocus(bool focus);
  // Shows the widget's own scroll bars, for a target of a scroll view.
  void SetScrollBars(bool horizontal, bool vertical);
  // A plain view's widget takes dropped replicants from now on and posts
  // them to `shelf` (see ViewWidget); other widgets ignore it.
  void AcceptReplicants(BMessenger shelf);
  // How wide `text` (UTF-8) is drawn in the widget's font, in the frames'
  // units (the window's scale factor taken out); 0 when the widgets are
  // gone. Waits for the display.
  float StringWidth(const std::string& text) const;
  // Leaves the widgets to be destroyed with the parent's.
  void Orphan() { fOwnsWidgets = false; }

  const std::shared_ptr<PeerSlot>& Slot() const { return fSlot; }

 protected:
  ViewPeer(ViewPeer* parent, const PeerIdentity& identity, Builder build);

  // Runs `op` on the GUI thread, after everything posted before, if the
  // widgets still exist. Does not wait.
  void Post(std::function<void(PeerSlot&)> op) const;
  // The same in the display's batch lane (QtDisplay::PostBatched): for
  // changes that come in bursts, each drawn before the next.
  void PostBatched(std::function<void(PeerSlot&)> op) const;
  // The same, waiting until it has run; false when it could not run.
  bool Call(const std::function<void(PeerSlot&)>& op) const;

 private:
  // Gives the slot's widget and its focus and spoken parts `name`.
  static void Name(PeerSlot& slot, const std::string& name);

  std::shared_ptr<PeerSlot> fSlot;
  bool fOwnsWidgets = true;
};
