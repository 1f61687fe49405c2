#include "shell/gtk/instance_claim.h"

namespace querrin::gtk {
namespace {

// GApplication's object path for an id: "/" and the id with "." as "/" and "-" as "_".
std::string object_path_of(const std::string& id) {
  std::string path = "/" + id;
  for (char& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

// Activates the owner of `id` and waits for its answer, which it sends once its handler has run.
bool ask_owner_forward(GDBusConnection* bus, const std::string& id) {
  GVariant* no_platform_data = g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, id.c_str(), object_path_of(id).c_str(),
                                                "org.freedesktop.Application", "Activate",
                                                g_variant_new_tuple(&no_platform_data, 1), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (!reply) {
    g_error_free(error);
    return false;
  }
  g_variant_unref(reply);
  return true;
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
  GApplication* application = g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  GError* error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    std::string text = error->message;
    g_error_free(error);
    g_object_unref(application);
    return fail("cannot register on the session bus: " + text);
  }
  // Without a session bus GApplication registers as a lone instance; that claims nothing.
  GDBusConnection* bus = g_application_get_dbus_connection(application);
  if (!bus) {
    g_object_unref(application);
    return fail("no session bus");
  }
  if (g_application_get_is_remote(application)) {
    BusClaim other{
        ask_owner_forward(bus, id) ? InstanceClaim::BroughtForward : InstanceClaim::HeldButSilent,
        nullptr};
    g_object_unref(application);
    return other;
  }
  return BusClaim{InstanceClaim::Claimed,
                  std::make_unique<InstanceRegistration>(application, std::move(on_later_start))};
}

}  // namespace querrin::gtk
