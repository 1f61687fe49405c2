#include "shell/gtk/popup_window.h"

#include <gtk/gtk.h>

namespace querrin::gtk {
namespace {

constexpr int kPopupWidth = 1024;
constexpr int kPopupHeight = 768;

void follow_title(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  if (title && *title) gtk_window_set_title(GTK_WINDOW(window), title);
}

constexpr const char* kClosesAfterDownload = "querrin-closes-after-download";
constexpr const char* kWatchesDownloads = "querrin-watches-popup-downloads";

// A response the view cannot show (a file download) is downloaded. Its empty window is hidden at
// once but destroyed only when the download has finished: destroying the view would cancel it.
gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer window) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  if (!webkit_web_view_get_title(view)) {
    g_object_set_data(G_OBJECT(window), kClosesAfterDownload, GINT_TO_POINTER(1));
    gtk_widget_hide(GTK_WIDGET(window));
  }
  webkit_policy_decision_download(decision);
  return TRUE;
}

// "finished" follows "failed" and cancellation too, so the window goes in every case.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view) return;
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!g_object_get_data(G_OBJECT(window), kClosesAfterDownload)) return;
  g_signal_connect_object(download, "finished", G_CALLBACK(gtk_widget_destroy), window,
                          G_CONNECT_SWAPPED);
}

void open_popup(WebKitWebContext* context, const char* uri) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kPopupWidth, kPopupHeight);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  g_signal_connect(view, "notify::title", G_CALLBACK(follow_title), window);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), window);
  connect_popups(view, context);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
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
  if (!g_object_get_data(G_OBJECT(context), kWatchesDownloads)) {
    g_object_set_data(G_OBJECT(context), kWatchesDownloads, GINT_TO_POINTER(1));
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
  }
}

}  // namespace querrin::gtk
