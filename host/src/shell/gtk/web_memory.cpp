#include "shell/gtk/web_memory.h"

#include "shell/gtk/software_gl.h"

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

}  // namespace

void configure_network_memory() {
  WebKitMemoryPressureSettings* settings = pressure_settings();
  webkit_website_data_manager_set_memory_pressure_settings(settings);
  webkit_memory_pressure_settings_free(settings);
}

void use_classic_scrollbars() {
  // The engine's overlay scrollbars keep drawing frames for as long as a scrollable page is shown,
  // idle or not: without a compositing window manager that was about half a core for the program
  // and as much for the X server, and about 150 MiB more of graphics buffers, on any page taller
  // than its window (the settings view). Classic scrollbars are drawn once.
  g_object_set(gtk_settings_get_default(), "gtk-overlay-scrolling", FALSE, nullptr);
}

WebKitWebContext* new_memory_lean_context(WebKitWebsiteDataManager* data) {
  WebKitMemoryPressureSettings* settings = pressure_settings();
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                      "memory-pressure-settings", settings, nullptr));
  webkit_memory_pressure_settings_free(settings);
  // Every resource comes from the program itself or is a fresh server reply: an in-memory
  // cache of pages and resources would only hold memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

void avoid_software_compositing(WebKitWebView* view) {
  // Through a session of previews, composited frames drawn by Mesa's software rasteriser took
  // about three times the web process's CPU of the engine's own painting, and graphics memory
  // that grew with every preview.
  if (!gl_renders_in_software()) return;
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void release_hidden_view_memory(WebKitWebView* view) {
  // The engine frees the hidden page's graphics by itself; its in-memory resource cache stays
  // unless asked. (Leaving compositing while hidden was measured to keep more, not less.)
  WebKitWebsiteDataManager* data =
      webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
  webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr,
                                    nullptr);
}

}  // namespace querrin::gtk
