// SPDX-License-Identifier: MIT
#include "platform/desktop/DesktopNotification.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cstdlib>

#include "platform/launch/SessionBus.h"
#include "platform/support/BindFunction.h"

namespace {

// libdbus is loaded at the first notification, not at start.
// clang-format off
#define VELMO_DBUS_FUNCTIONS(F) \
  F(dbus_error_init) F(dbus_error_free) F(dbus_error_has_name) F(dbus_validate_utf8) \
  F(dbus_connection_open_private) F(dbus_connection_set_exit_on_disconnect) F(dbus_connection_close) \
  F(dbus_connection_unref) F(dbus_connection_send_with_reply_and_block) F(dbus_message_new_method_call) \
  F(dbus_message_unref) F(dbus_message_iter_init) F(dbus_message_iter_init_append) \
  F(dbus_message_iter_get_arg_type) F(dbus_message_iter_recurse) F(dbus_message_iter_next) \
  F(dbus_message_iter_get_basic) F(dbus_message_iter_append_basic) F(dbus_message_iter_open_container) \
  F(dbus_message_iter_close_container)
// clang-format on

struct Dbus {
#define VELMO_DBUS_FIELD(name) decltype(&::name) name = nullptr;
  VELMO_DBUS_FUNCTIONS(VELMO_DBUS_FIELD)
#undef VELMO_DBUS_FIELD
};

// Loaded once, by the first caller; null when libdbus cannot be loaded.
const Dbus* LoadDbus() {
  static const Dbus* const api = []() -> const Dbus* {
    static Dbus functions;
    void* image = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (image == nullptr) return nullptr;
    bool bound = true;
#define VELMO_DBUS_BIND(name) bound = bound && bind_function(image, #name, &functions.name);
    VELMO_DBUS_FUNCTIONS(VELMO_DBUS_BIND)
#undef VELMO_DBUS_BIND
    return bound ? &functions : nullptr;
  }();
  return api;
}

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
  Connection(const Dbus& dbus, const char* address) : fDbus(dbus) {
    DBusError error;
    fDbus.dbus_error_init(&error);
    fConnection = fDbus.dbus_connection_open_private(address, &error);
    fDbus.dbus_error_free(&error);
    if (fConnection) fDbus.dbus_connection_set_exit_on_disconnect(fConnection, false);
  }
  ~Connection() {
    if (!fConnection) return;
    fDbus.dbus_connection_close(fConnection);
    fDbus.dbus_connection_unref(fConnection);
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
    fDbus.dbus_error_init(&error);
    *reply = call ? fDbus.dbus_connection_send_with_reply_and_block(
                        fConnection, call, int(std::max<int64_t>(left.count(), 1)), &error)
                  : nullptr;
    if (call) fDbus.dbus_message_unref(call);
    status_t status = B_OK;
    if (*reply == nullptr) {
      status = B_ERROR;
      if (fDbus.dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ||
          fDbus.dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT))
        status = B_TIMED_OUT;
      else if (fDbus.dbus_error_has_name(&error, DBUS_ERROR_SERVICE_UNKNOWN) ||
               fDbus.dbus_error_has_name(&error, DBUS_ERROR_NAME_HAS_NO_OWNER))
        status = B_NAME_NOT_FOUND;
    }
    fDbus.dbus_error_free(&error);
    return status;
  }

  // The call `method` of `interface` at `path` of `service`; null without memory.
  DBusMessage* NewCall(const char* service, const char* path, const char* interface,
                       const char* method) const {
    return fDbus.dbus_message_new_method_call(service, path, interface, method);
  }

 private:
  const Dbus& fDbus;
  DBusConnection* fConnection = nullptr;
};

// Whether the service's capabilities (from GetCapabilities) hold "body-markup".
bool ReadsMarkup(const Dbus& d, DBusMessage* reply) {
  DBusMessageIter top, list;
  if (!d.dbus_message_iter_init(reply, &top) || d.dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_ARRAY)
    return false;
  for (d.dbus_message_iter_recurse(&top, &list); d.dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING;
       d.dbus_message_iter_next(&list)) {
    const char* capability = nullptr;
    d.dbus_message_iter_get_basic(&list, &capability);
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
DBusMessage* NotifyCall(const Dbus& d, const std::string& appName, const std::string& summary,
                        const std::string& body) {
  DBusMessage* call = d.dbus_message_new_method_call(kService, kPath, kService, "Notify");
  if (!call) return nullptr;
  const char* name = appName.c_str();
  const char* icon = "";
  const char* title = summary.c_str();
  const char* text = body.c_str();
  const dbus_uint32_t replaces = 0;
  DBusMessageIter args, actions, hints;
  d.dbus_message_iter_init_append(call, &args);
  const bool built = d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &name) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text) &&
                     d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
                     d.dbus_message_iter_close_container(&args, &actions) &&
                     d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                     d.dbus_message_iter_close_container(&args, &hints) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &kServiceTimeout);
  if (built) return call;
  d.dbus_message_unref(call);
  return nullptr;
}

}  // namespace

status_t DesktopNotification::Show(const std::string& appName, const std::string& summary,
                                   const std::string& body) {
  const Dbus* dbus = LoadDbus();
  if (dbus == nullptr) return B_NAME_NOT_FOUND;
  const Dbus& d = *dbus;
  // Invalid UTF-8 would make libdbus abort the process.
  for (const std::string* text : {&appName, &summary, &body})
    if (!d.dbus_validate_utf8(text->c_str(), nullptr)) return B_BAD_VALUE;
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return B_NAME_NOT_FOUND;
  const Clock::time_point deadline = Clock::now() + kBound;
  // libdbus waits for the bus's side of the authentication without a
  // bound: a bus that takes connections and never answers is found first.
  if (SessionBus::Silent(kBound)) return B_TIMED_OUT;
  Connection bus(d, address);
  if (!bus.IsOpen()) return B_NAME_NOT_FOUND;
  DBusMessage* reply = nullptr;
  // The bus answers nothing else before this greeting.
  status_t status = bus.Call(bus.NewCall(kBusService, kBusPath, kBusService, "Hello"), deadline, &reply);
  if (status != B_OK) return status;
  d.dbus_message_unref(reply);
  status = bus.Call(bus.NewCall(kService, kPath, kService, "GetCapabilities"), deadline, &reply);
  if (status != B_OK) return status;
  const bool markup = ReadsMarkup(d, reply);
  d.dbus_message_unref(reply);
  status = bus.Call(NotifyCall(d, appName, summary, markup ? Escaped(body) : body), deadline, &reply);
  if (status == B_OK) d.dbus_message_unref(reply);
  return status;
}
