#include "shell/gtk/instance_claim.h"

namespace querrin::gtk {
namespace {

// Long enough for a busy desktop to answer, short enough that a start beside a stopped or hung
// program ends soon; without it each call waits the bus's 25 s.
constexpr int kClaimTimeoutMs = 5000;

// GApplication's object path for an id: "/" and the id with "." as "/" and "-" as "_".
std::string object_path_of(const std::string& id) {
  std::string path = "/" + id;
  for (char& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

// Whether some process owns `id` on the bus (the bus itself answers, never the owner). An error
// when the bus does not answer.
Result<bool> name_has_owner(GDBusConnection* bus, const std::string& id) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", id.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
      kClaimTimeoutMs, nullptr, &error);
  if (!reply) {
    std::string text = error->message;
    g_error_free(error);
    return fail("the session bus did not answer: " + text);
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return static_cast<bool>(owned);
}

// Activates the owner of `id` and waits for its answer, which it sends once its handler has run;
// an owner that does not answer in time (stopped, hung before its loop) counts as silent.
bool ask_owner_forward(GDBusConnection* bus, const std::string& id) {
  GVariant* no_platform_data = g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, id.c_str(), object_path_of(id).c_str(), "org.freedesktop.Application", "Activate",
      g_variant_new_tuple(&no_platform_data, 1), nullptr, G_DBUS_CALL_FLAGS_NONE, kClaimTimeoutMs,
      nullptr, &error);
  if (!reply) {
    g_error_free(error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace

namespace {

// An owner is asked directly, with a time bound: registering beside it would wait on it untimed.
Result<BusClaim> claim_on(GDBusConnection* bus, const std::string& id,
                          std::function<void()> on_later_start) {
  const auto ask_owner = [&] {
    return BusClaim{
        ask_owner_forward(bus, id) ? InstanceClaim::BroughtForward : InstanceClaim::HeldButSilent,
        nullptr};
  };
  if (auto owned = name_has_owner(bus, id); owned && owned.value()) return ask_owner();
  GApplication* application = g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  GError* error = nullptr;
  const bool registered = g_application_register(application, nullptr, &error);
  if (registered && !g_application_get_is_remote(application)) {
    return BusClaim{InstanceClaim::Claimed,
                    std::make_unique<InstanceRegistration>(application, std::move(on_later_start))};
  }
  std::string text = error ? error->message : "the name is taken";
  if (error) g_error_free(error);
  g_object_unref(application);
  // Another start took the name in between: that one is the instance, answering or not.
  if (auto owned = name_has_owner(bus, id); owned && owned.value()) return ask_owner();
  return fail("cannot register on the session bus: " + text);
}

}  // namespace

InstanceRegistration::InstanceRegistration(GApplication* application,
                                           std::function<void()> on_later_start)
    : application_(application), on_later_start_(std::move(on_later_start)) {
  g_signal_connect(application_, "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
                     const auto& handler =
                         static_cast<InstanceRegistration*>(self)->on_later_start_;
                     if (handler) handler();
                   }),
                   this);
}

InstanceRegistration::~InstanceRegistration() {
  g_signal_handlers_disconnect_by_data(application_, this);
  g_object_unref(application_);
}

Result<BusClaim> claim_instance_on_bus(const std::string& id,
                                       std::function<void()> on_later_start) {
  if (!g_application_id_is_valid(id.c_str())) return fail("not a valid application id: " + id);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::string text = error->message;
    g_error_free(error);
    return fail("no session bus: " + text);
  }
  Result<BusClaim> claim = claim_on(bus, id, std::move(on_later_start));
  g_object_unref(bus);
  return claim;
}

}  // namespace querrin::gtk
