#include "shell/gtk/popup_window.h"

#include <gtk/gtk.h>

#include <string>

#include "downloads/download_address.h"
#include "shell/gtk/downloads.h"
#include "shell/gtk/web_memory.h"

namespace querrin::gtk {
namespace {

constexpr int kPopupWidth = 1024;
constexpr int kPopupHeight = 768;
constexpr const char* kDownloadAddress = "querrin-download-address";
// Set once a download window's answer became a download or was told as a failure.
constexpr const char* kDownloadSettled = "querrin-download-settled";

void follow_title(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  if (title && *title) gtk_window_set_title(GTK_WINDOW(window), title);
}

// The address a download window was opened at, or nullptr for a window that shows pages.
const std::string* download_address(gpointer window) {
  return static_cast<const std::string*>(g_object_get_data(G_OBJECT(window), kDownloadAddress));
}

// Destroyed from the loop: the engine is still inside a signal of the window's view.
void destroy_later(gpointer window) {
  g_idle_add(
      [](gpointer data) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(data));
        g_object_unref(data);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window));
}

// A download window turns every answer into a download, whatever its type: shown as a page, a
// server file's script would run with the token in its address. An answer that refuses the file
// saves nothing and is told as a failure.
gboolean decide_download_window(WebKitWebView* view, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer window) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  const guint status =
      webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
  g_object_set_data(G_OBJECT(window), kDownloadSettled, GINT_TO_POINTER(1));
  if (status >= 400) {
    webkit_policy_decision_ignore(decision);
    report_download_never_started(
        webkit_web_view_get_context(view), *download_address(window),
        "the server refused the file (HTTP " + std::to_string(status) + ")");
    destroy_later(window);
    return TRUE;
  }
  webkit_policy_decision_download(decision);
  return TRUE;
}

// A response the view cannot show (a file download) is downloaded. Its empty window is hidden at
// once but destroyed only when the download has finished: destroying the view would cancel it.
gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer window) {
  if (download_address(window)) return decide_download_window(view, decision, type, window);
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  if (!webkit_web_view_get_title(view)) {
    close_after_download(GTK_WIDGET(window));
    gtk_widget_hide(GTK_WIDGET(window));
  }
  webkit_policy_decision_download(decision);
  return TRUE;
}

// A download window whose address could not be loaded at all (no server, a dropped connection)
// saved nothing. The load that turned into a download, or was refused above, ends here too and is
// settled already.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, const char*, GError*,
                        gpointer window) {
  const std::string* address = download_address(window);
  if (!address || g_object_get_data(G_OBJECT(window), kDownloadSettled)) return FALSE;
  g_object_set_data(G_OBJECT(window), kDownloadSettled, GINT_TO_POINTER(1));
  report_download_never_started(webkit_web_view_get_context(view), *address,
                                "the server could not be reached");
  destroy_later(window);
  return TRUE;
}

void open_popup(WebKitWebContext* context, const char* uri) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kPopupWidth, kPopupHeight);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  avoid_software_compositing(view);
  const bool for_download = carries_access_token(uri);
  if (for_download) {
    g_object_set_data_full(G_OBJECT(window), kDownloadAddress, new std::string(uri),
                           [](gpointer address) { delete static_cast<std::string*>(address); });
    close_after_download(window);
  }
  g_signal_connect(view, "notify::title", G_CALLBACK(follow_title), window);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), window);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), window);
  // A pop-up whose web process ended has nothing left to show.
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason,
                                  gpointer window) { destroy_later(window); }),
                   window);
  connect_popups(view, context);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // A download window never shows anything.
  if (for_download) {
    gtk_widget_show(GTK_WIDGET(view));
  } else {
    gtk_widget_show_all(window);
  }
  webkit_web_view_load_uri(view, uri);
}

// WebKit would tie a returned view to the opener (sharing its content manager and bridge), so the
// page gets no window handle; the address opens in a separate view instead.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer context) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri && *uri) open_popup(WEBKIT_WEB_CONTEXT(context), uri);
  return nullptr;
}

}  // namespace

void connect_popups(WebKitWebView* opener, WebKitWebContext* context) {
  g_signal_connect(opener, "create", G_CALLBACK(on_create), context);
}

}  // namespace querrin::gtk
