#include "shell/gtk/web_memory.h"

namespace querrin::gtk {
namespace {

// The engine measures its own footprint against this limit: past a third it drops caches, past
// half it also collects garbage. The page itself needs far less; a process never gets killed.
constexpr guint kMemoryLimitMiB = 512;
constexpr double kConservativeThreshold = 0.33;
constexpr double kStrictThreshold = 0.5;

WebKitMemoryPressureSettings* pressure_settings() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, kMemoryLimitMiB);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, kConservativeThreshold);
  webkit_memory_pressure_settings_set_strict_threshold(settings, kStrictThreshold);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 0);
  return settings;
}

// The policy a shown window had, kept on the view while it is hidden.
constexpr const char* kShownPolicyKey = "querrin-shown-acceleration-policy";

}  // namespace

void configure_network_memory() {
  WebKitMemoryPressureSettings* settings = pressure_settings();
  webkit_website_data_manager_set_memory_pressure_settings(settings);
  webkit_memory_pressure_settings_free(settings);
}

WebKitWebContext* new_memory_lean_context(WebKitWebsiteDataManager* data) {
  WebKitMemoryPressureSettings* settings = pressure_settings();
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                  data, "memory-pressure-settings", settings,
                                                  nullptr));
  webkit_memory_pressure_settings_free(settings);
  // Every resource comes from the program itself or is a fresh server reply: an in-memory
  // cache of pages and resources would only hold memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

void release_hidden_view_memory(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  const WebKitHardwareAccelerationPolicy policy =
      webkit_settings_get_hardware_acceleration_policy(settings);
  if (policy != WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER) {
    // Nothing is drawn while hidden: leaving compositing frees its layers and surfaces.
    g_object_set_data(G_OBJECT(view), kShownPolicyKey, GINT_TO_POINTER(policy + 1));
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  WebKitWebsiteDataManager* data =
      webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
  webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr,
                                    nullptr);
}

void restore_shown_view(WebKitWebView* view) {
  const int stored = GPOINTER_TO_INT(g_object_steal_data(G_OBJECT(view), kShownPolicyKey));
  if (stored == 0) return;
  webkit_settings_set_hardware_acceleration_policy(
      webkit_web_view_get_settings(view), static_cast<WebKitHardwareAccelerationPolicy>(stored - 1));
}

}  // namespace querrin::gtk
