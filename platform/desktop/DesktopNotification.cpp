// SPDX-License-Identifier: MIT
#include "platform/desktop/DesktopNotification.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cstdlib>

#include "platform/launch/SessionBus.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kBusService[] = "org.freedesktop.DBus";
constexpr char kBusPath[] = "/org/freedesktop/DBus";
// Let the service choose how long the notification stays.
constexpr dbus_int32_t kServiceTimeout = -1;

// A private connection to the session bus, closed when it goes. The bus's
// own connection (dbus_bus_get) would wait for its greeting without a
// bound.
class Connection {
 public:
  explicit Connection(const char* address) {
    DBusError error;
    dbus_error_init(&error);
    fConnection = dbus_connection_open_private(address, &error);
    dbus_error_free(&error);
    if (fConnection) dbus_connection_set_exit_on_disconnect(fConnection, false);
  }
  ~Connection() {
    if (!fConnection) return;
    dbus_connection_close(fConnection);
    dbus_connection_unref(fConnection);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool IsOpen() const { return fConnection != nullptr; }

  // Sends `call` (which it releases) and waits until `deadline` for the
  // reply: B_OK with `*reply` (the caller unrefs it), B_TIMED_OUT, or
  // B_NAME_NOT_FOUND for a service that is not there, B_ERROR for
  // another error.
  status_t Call(DBusMessage* call, Clock::time_point deadline, DBusMessage** reply) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    DBusError error;
    dbus_error_init(&error);
    *reply = call ? dbus_connection_send_with_reply_and_block(fConnection, call,
                                                              int(std::max<int64_t>(left.count(), 1)), &error)
                  : nullptr;
    if (call) dbus_message_unref(call);
    status_t status = B_OK;
    if (*reply == nullptr) {
      status = B_ERROR;
      if (dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT))
        status = B_TIMED_OUT;
      else if (dbus_error_has_name(&error, DBUS_ERROR_SERVICE_UNKNOWN) ||
               dbus_error_has_name(&error, DBUS_ERROR_NAME_HAS_NO_OWNER))
        status = B_NAME_NOT_FOUND;
    }
    dbus_error_free(&error);
    return status;
  }

 private:
  DBusConnection* fConnection = nullptr;
};

// Whether the service's capabilities (from GetCapabilities) hold "body-markup".
bool ReadsMarkup(DBusMessage* reply) {
  DBusMessageIter top, list;
  if (!dbus_message_iter_init(reply, &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_ARRAY)
    return false;
  for (dbus_message_iter_recurse(&top, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING;
       dbus_message_iter_next(&list)) {
    const char* capability = nullptr;
    dbus_message_iter_get_basic(&list, &capability);
    if (std::string_view(capability) == "body-markup") return true;
  }
  return false;
}

// `text` as the body of a service that reads markup: its own characters.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else escaped += c;
  }
  return escaped;
}

// The Notify call (see the protocol: app_name, replaces_id, app_icon,
// summary, body, actions, hints, expire_timeout); null without memory.
DBusMessage* NotifyCall(const std::string& appName, const std::string& summary, const std::string& body) {
  DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "Notify");
  if (!call) return nullptr;
  const char* name = appName.c_str();
  const char* icon = "";
  const char* title = summary.c_str();
  const char* text = body.c_str();
  const dbus_uint32_t replaces = 0;
  DBusMessageIter args, actions, hints;
  dbus_message_iter_init_append(call, &args);
  const bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &name) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text) &&
                     dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
                     dbus_message_iter_close_container(&args, &actions) &&
                     dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                     dbus_message_iter_close_container(&args, &hints) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &kServiceTimeout);
  if (built) return call;
  dbus_message_unref(call);
  return nullptr;
}

}  // namespace

status_t DesktopNotification::Show(const std::string& appName, const std::string& summary,
                                   const std::string& body) {
  // Invalid UTF-8 would make libdbus abort the process.
  for (const std::string* text : {&appName, &summary, &body})
    if (!dbus_validate_utf8(text->c_str(), nullptr)) return B_BAD_VALUE;
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return B_NAME_NOT_FOUND;
  const Clock::time_point deadline = Clock::now() + kBound;
  // libdbus waits for the bus's side of the authentication without a
  // bound: a bus that takes connections and never answers is found first.
  if (SessionBus::Silent(kBound)) return B_TIMED_OUT;
  Connection bus(address);
  if (!bus.IsOpen()) return B_NAME_NOT_FOUND;
  DBusMessage* reply = nullptr;
  // The bus answers nothing else before this greeting.
  status_t status =
      bus.Call(dbus_message_new_method_call(kBusService, kBusPath, kBusService, "Hello"), deadline, &reply);
  if (status != B_OK) return status;
  dbus_message_unref(reply);
  status =
      bus.Call(dbus_message_new_method_call(kService, kPath, kService, "GetCapabilities"), deadline, &reply);
  if (status != B_OK) return status;
  const bool markup = ReadsMarkup(reply);
  dbus_message_unref(reply);
  status = bus.Call(NotifyCall(appName, summary, markup ? Escaped(body) : body), deadline, &reply);
  if (status == B_OK) dbus_message_unref(reply);
  return status;
}
