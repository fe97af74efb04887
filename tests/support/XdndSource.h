// SPDX-License-Identifier: MIT
// A drag source of the test's own on the X server that DISPLAY names: a
// small xcb client that drops data on whatever window is at a point of
// the screen by the XDND protocol, version 5 (freedesktop.org's Drag and
// Drop protocol), as a file manager or a browser does.
//
// Its window (never mapped) owns XdndSelection. A drop finds the window
// under the point that declares XdndAware, sends it XdndEnter with the
// offered types, XdndPosition until an XdndStatus answers, then XdndDrop,
// answers the target's conversions of XdndSelection (SelectionRequest) with
// the offered bytes, and ends at XdndFinished. Every wait is bounded.
//
//   XdndSource source;
//   ASSERT_TRUE(source.Drop(x, y, {{"text/uri-list", "file:///tmp/a.txt\r\n"}}));
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;
struct xcb_client_message_event_t;
struct xcb_selection_request_event_t;

class XdndSource {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // One type the drag offers and its bytes: a MIME type ("text/uri-list")
  // or an X target name ("UTF8_STRING").
  struct Offer {
    std::string type;
    std::string bytes;
  };
  // What the target did during the last Drop.
  struct Conduct {
    bool accepted = false;               // its last XdndStatus would take the drop
    bool finished = false;               // it sent XdndFinished
    bool succeeded = false;              // its XdndFinished says the drop was performed
    std::vector<std::string> requested;  // the targets it asked for, in order
  };

  // Connects to $DISPLAY and makes the source's window.
  XdndSource();
  ~XdndSource();
  XdndSource(const XdndSource&) = delete;
  XdndSource& operator=(const XdndSource&) = delete;

  // Drags `offers` (one to three) to (x, y) of the screen and drops them
  // there, each step waiting at most `bound`. Success once the target has
  // sent XdndFinished saying that it performed the drop; a failure says
  // which step went wrong.
  ::testing::AssertionResult Drop(int x, int y, const std::vector<Offer>& offers,
                                  Milliseconds bound = std::chrono::seconds(20));
  const Conduct& LastConduct() const { return fConduct; }

 private:
  uint32_t Atom(const std::string& name);
  std::string AtomName(uint32_t atom);
  // The window at (x, y) that declares XdndAware, or 0.
  uint32_t TargetAt(int x, int y);
  // The protocol version that `window` declares in XdndAware; 0 for none.
  uint32_t XdndVersion(uint32_t window);
  // A timestamp of the server's, from a change of a property of ours.
  uint32_t ServerTime(Milliseconds bound);
  void SendToTarget(uint32_t target, const char* type, const uint32_t (&data)[5]);
  // Handles the events that arrived: conversions are answered, XdndStatus
  // and XdndFinished noted, a change of our property's time kept.
  void Pump();
  void Answer(const xcb_selection_request_event_t& request);
  void Note(const xcb_client_message_event_t& message);

  xcb_connection_t* fConnection = nullptr;
  uint32_t fRoot = 0;
  uint32_t fWindow = 0;
  uint32_t fTarget = 0;
  uint32_t fTime = 0;
  int fStatuses = 0;
  bool fPropertyChanged = false;
  std::vector<Offer> fOffers;
  Conduct fConduct;
};
