// SPDX-License-Identifier: MIT
#include "tests/support/XdndSource.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/support/Eventually.h"

namespace {

// The protocol's version that this source speaks.
constexpr uint32_t kVersion = 5;
// How deep the windows under a point are searched for XdndAware.
constexpr int kMostDepth = 32;

// Replies and events from xcb are allocated with malloc and belong to the caller, so the deleter
// has to be free and not delete.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&free)>;

// A null reply is fine here: the pointer is then empty and free is not called. Callers test the
// result before they read it.
template <typename Reply>
Owned<Reply> Own(Reply* reply) {
  return Owned<Reply>(reply, &free);
}

}  // namespace

XdndSource::XdndSource() {
  int screenNumber = 0;
  fConnection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails. Leaving here keeps fWindow at 0, which the
  // destructor tests, and Drop checks the connection again before using it.
  if (xcb_connection_has_error(fConnection)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(fConnection));
  // DISPLAY may name a screen other than the first, so the iterator is stepped to the screen
  // number that xcb_connect reported.
  for (int i = 0; i < screenNumber && screens.rem > 0; i++) xcb_screen_next(&screens);
  fRoot = screens.data->root;
  fWindow = xcb_generate_id(fConnection);
  // ServerTime depends on this mask: without it the server would send no PropertyNotify for the
  // window, and each Drop would end without a timestamp.
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(fConnection, XCB_COPY_FROM_PARENT, fWindow, fRoot, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual, XCB_CW_EVENT_MASK, &events);
  xcb_flush(fConnection);
}

XdndSource::~XdndSource() {
  // After a failed connection there is no window to destroy, but the connection object must still
  // be released by xcb_disconnect.
  if (fWindow != 0) xcb_destroy_window(fConnection, fWindow);
  xcb_disconnect(fConnection);
}

uint32_t XdndSource::Atom(const std::string& name) {
  // The 0 asks the server to create a missing atom, so None comes back only when the request
  // itself fails. Each call is a round trip to the server.
  auto reply = Own(xcb_intern_atom_reply(
      fConnection, xcb_intern_atom(fConnection, 0, uint16_t(name.size()), name.data()), nullptr));
  return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

std::string XdndSource::AtomName(uint32_t atom) {
  auto reply = Own(xcb_get_atom_name_reply(fConnection, xcb_get_atom_name(fConnection, atom), nullptr));
  if (!reply) return "";
  // The name in the reply has no terminating null, so its length must be passed along.
  return std::string(xcb_get_atom_name_name(reply.get()), size_t(xcb_get_atom_name_name_length(reply.get())));
}

uint32_t XdndSource::XdndVersion(uint32_t window) {
  auto reply = Own(xcb_get_property_reply(
      fConnection, xcb_get_property(fConnection, 0, window, Atom("XdndAware"), XCB_ATOM_ATOM, 0, 1),
      nullptr));
  // A window without the property answers with type None. The value is one 32-bit atom slot, so
  // fewer than 4 bytes cannot hold a version.
  if (!reply || reply->type != XCB_ATOM_ATOM || xcb_get_property_value_length(reply.get()) < 4) return 0;
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

// As a source does: from the root down through the windows that hold the
// point (a window manager's frame, then the client) to the first that
// declares XdndAware.
uint32_t XdndSource::TargetAt(int x, int y) {
  uint32_t window = fRoot;
  for (int depth = 0; depth < kMostDepth; depth++) {
    // The point is always given relative to the root, and the reply's child is the mapped child of
    // `window` that holds it. Each pass so goes one level down, for example from root to frame to
    // client. The root itself is never tested for XdndAware.
    auto reply = Own(xcb_translate_coordinates_reply(
        fConnection, xcb_translate_coordinates(fConnection, fRoot, window, int16_t(x), int16_t(y)), nullptr));
    if (!reply || reply->child == XCB_WINDOW_NONE) return 0;
    window = reply->child;
    if (XdndVersion(window) != 0) return window;
  }
  return 0;
}

// Appends zero bytes to a property of the source's own window: the content stays as it is, yet the
// server reports the change with its current time. Pump stores that time in fTime. Returns 0 when
// no report arrives within the bound.
uint32_t XdndSource::ServerTime(Milliseconds bound) {
  // Cleared before the request, or the flag left by an earlier call would end the wait at once
  // with an old time.
  fPropertyChanged = false;
  xcb_change_property(fConnection, XCB_PROP_MODE_APPEND, fWindow, Atom("_VELMO_TEST_TIME"), XCB_ATOM_STRING,
                      8, 0, nullptr);
  xcb_flush(fConnection);
  if (!Eventually(
          [&] {
            Pump();
            return fPropertyChanged;
          },
          bound))
    return 0;
  return fTime;
}

// Sends one client message of five 32-bit words. With an empty event mask the server delivers it
// to the client that created the target window, whatever events that client selected.
void XdndSource::SendToTarget(uint32_t target, const char* type, const uint32_t (&data)[5]) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = target;
  message.type = Atom(type);
  for (int i = 0; i < 5; i++) message.data.data32[i] = data[i];
  xcb_send_event(fConnection, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(fConnection);
}

void XdndSource::Pump() {
  // xcb_poll_for_event does not block and returns null once nothing is queued, so Pump can be
  // called repeatedly inside a bounded wait.
  while (xcb_generic_event_t* event = xcb_poll_for_event(fConnection)) {
    auto owned = Own(event);
    // The top bit marks events sent by another client with SendEvent, as XdndStatus is. A client
    // message then arrives as 161, and 161 & 0x7f gives 33, XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7f) {
      case XCB_SELECTION_REQUEST:
        Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
        break;
      case XCB_CLIENT_MESSAGE:
        Note(*reinterpret_cast<xcb_client_message_event_t*>(event));
        break;
      case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (change->window != fWindow) break;
        fTime = change->time;
        fPropertyChanged = true;
        break;
      }
      default:
        break;
    }
  }
}

// The bytes of the offer asked for, or its list of types (TARGETS), on
// the requestor's property; a type not offered is refused (property None).
void XdndSource::Answer(const xcb_selection_request_event_t& request) {
  const std::string target = AtomName(request.target);
  // Recorded before the offers are searched, so refused targets show up in LastConduct too.
  fConduct.requested.push_back(target);
  // An obsolete requestor names no property: the target's name is used.
  const uint32_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
  bool answered = false;
  if (target == "TARGETS") {
    std::vector<uint32_t> types = {Atom("TARGETS")};
    for (const Offer& offer : fOffers) types.push_back(Atom(offer.type));
    xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                        uint32_t(types.size()), types.data());
    answered = true;
  }
  for (const Offer& offer : fOffers) {
    // The first offer of a type wins; `answered` also keeps the offers from overwriting a TARGETS
    // list already written.
    if (answered || offer.type != target) continue;
    xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                        uint32_t(offer.bytes.size()), offer.bytes.data());
    answered = true;
  }
  // Sent as a whole event of 32 bytes, as the protocol wants.
  char bytes[32] = {};
  auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(bytes);
  static_assert(sizeof(xcb_selection_notify_event_t) <= sizeof bytes);
  notify->response_type = XCB_SELECTION_NOTIFY;
  notify->time = request.time;
  notify->requestor = request.requestor;
  notify->selection = request.selection;
  notify->target = request.target;
  notify->property = answered ? property : uint32_t(XCB_ATOM_NONE);
  // Sent after the property is written, because the requestor reads the property as soon as this
  // notification reaches it.
  xcb_send_event(fConnection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, bytes);
  xcb_flush(fConnection);
}

void XdndSource::Note(const xcb_client_message_event_t& message) {
  // Both messages handled here carry the target's window in their first word, so one from a window
  // other than the current target is ignored.
  if (message.data.data32[0] != fTarget) return;
  const std::string type = AtomName(message.type);
  if (type == "XdndStatus") {
    fStatuses++;
    // Bit 0 is the acceptance flag. Each new status overwrites the last answer.
    fConduct.accepted = (message.data.data32[1] & 1) != 0;
  } else if (type == "XdndFinished") {
    fConduct.finished = true;
    fConduct.succeeded = (message.data.data32[1] & 1) != 0;
  }
}

::testing::AssertionResult XdndSource::Drop(int x, int y, const std::vector<Offer>& offers,
                                            Milliseconds bound) {
  if (xcb_connection_has_error(fConnection))
    return ::testing::AssertionFailure() << "no connection to the X server";
  // XdndEnter has room for three types in its own words; a longer list would need a separate
  // property.
  if (offers.empty() || offers.size() > 3)
    return ::testing::AssertionFailure() << "a drop offers one to three types, not " << offers.size();
  fOffers = offers;
  fConduct = Conduct();
  fStatuses = 0;
  // The same server time is used to take the selection and is sent in XdndPosition and XdndDrop,
  // so the target can ask for the data as of that time.
  fTime = ServerTime(bound);
  if (fTime == 0) return ::testing::AssertionFailure() << "the server gave no timestamp";
  const uint32_t selection = Atom("XdndSelection");
  xcb_set_selection_owner(fConnection, fWindow, selection, fTime);
  // Setting the owner has no reply, and the server ignores a request with an outdated time, so
  // ownership is confirmed by asking.
  auto owner = Own(
      xcb_get_selection_owner_reply(fConnection, xcb_get_selection_owner(fConnection, selection), nullptr));
  if (!owner || owner->owner != fWindow) return ::testing::AssertionFailure() << "XdndSelection not owned";
  // Must be set before the first message goes out, since Note compares answers with it.
  fTarget = TargetAt(x, y);
  if (fTarget == 0)
    return ::testing::AssertionFailure() << "no window declares XdndAware at " << x << ", " << y;

  // The drop is checked by what version 5 says (XdndFinished tells
  // whether the target took it), so the target must speak it.
  if (const uint32_t version = XdndVersion(fTarget); version < kVersion)
    return ::testing::AssertionFailure() << "window " << fTarget << " speaks XDND version " << version;
  uint32_t types[3] = {};
  for (size_t i = 0; i < offers.size(); i++) types[i] = Atom(offers[i].type);
  // The version sits in the top byte: 5 << 24 is 0x05000000. Bit 0 stays clear, which says that
  // the three slots hold all types; unused slots are 0.
  SendToTarget(fTarget, "XdndEnter", {fWindow, kVersion << 24, types[0], types[1], types[2]});
  // x goes in the high 16 bits and y in the low: (100, 50) becomes 0x00640032.
  const uint32_t where = (uint32_t(x) << 16) | (uint32_t(y) & 0xffff);
  SendToTarget(fTarget, "XdndPosition", {fWindow, 0, where, fTime, Atom("XdndActionCopy")});
  // Pumping inside the wait is what answers the target's data requests; a target that waits for
  // the bytes before sending XdndFinished would otherwise get none.
  auto pumpUntil = [&](auto condition) {
    return Eventually(
        [&] {
          Pump();
          return condition();
        },
        bound);
  };
  if (!pumpUntil([&] { return fStatuses > 0; }))
    return ::testing::AssertionFailure() << "no XdndStatus from window " << fTarget;
  if (!fConduct.accepted) {
    // The target has already seen XdndEnter, so it is told that the drag is over.
    SendToTarget(fTarget, "XdndLeave", {fWindow, 0, 0, 0, 0});
    return ::testing::AssertionFailure() << "window " << fTarget << " refused the drop";
  }
  SendToTarget(fTarget, "XdndDrop", {fWindow, 0, fTime, 0, 0});
  if (!pumpUntil([&] { return fConduct.finished; }))
    return ::testing::AssertionFailure() << "no XdndFinished from window " << fTarget;
  if (!fConduct.succeeded)
    return ::testing::AssertionFailure() << "window " << fTarget << " finished without taking the drop";
  return ::testing::AssertionSuccess();
}
