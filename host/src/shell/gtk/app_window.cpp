/*
 * Puts a WebKit view in a GTK top-level window and turns GTK's signals into WindowEvents for the
 * handlers added with on_event. The constructor builds the widgets, connects the signals and
 * starts the load; present_at_start later puts the window on screen. The window labelled "main"
 * also gets the page bridge, the navigation rules, recovery after its web process ends and the
 * refusal of outside drops. The object can outlive its GTK window: on_destroy clears window_ and
 * view_, after which queries and operations return an error. Sizes and positions are in device
 * pixels, GTK's logical ones times the scale.
 */
#include "shell/gtk/app_window.h"

#include "page_policy/own_page.h"
#include "shell/gtk/bridge_script.h"
#include "shell/gtk/outside_drops.h"
#include "shell/gtk/popup_window.h"
#include "shell/gtk/user_time.h"
#include "shell/gtk/web_context.h"
#include "shell/gtk/web_memory.h"

namespace querrin::gtk {
namespace {

bool is_main(const WindowSettings& settings) { return settings.label == "main"; }

std::string termination_reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "it crashed or was killed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "it was ended on request";
  }
  // Reached for a reason value that the switch does not list, such as one added by a newer WebKit.
  return "for an unknown reason";
}

// The caller owns the returned manager. The script is injected at document start, ahead of the
// page's own scripts, and in the top frame only, so embedded frames do not get the bridge from it.
WebKitUserContentManager* bridged_content_manager(const AppBuilder& builder) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string source = bridge_script_source(builder.bridge_key);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  // This name must equal the "querrin" detail of the signal connected in the constructor, or
  // messages never reach on_page_message. The null world name means the page's own script world.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, kScriptHandlerName, nullptr);
  return manager;
}

// The preview player starts muted, which any web view allows, and turns the sound on a moment
// later. WebKit's default policy pauses a video that gains sound without a user gesture, so the
// program's own pages may play media with sound.
WebKitWebView* new_view(WebKitWebContext* context, WebKitUserContentManager* manager) {
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // These properties can be set only while the view is being constructed, so they cannot move to
  // configure_settings.
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", manager, "website-policies", policies,
                                   "is-controlled-by-automation", automation_requested(), nullptr));
  g_object_unref(policies);
  return view;
}

void configure_settings(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
#ifdef QUERRIN_DEVELOPER_EXTRAS
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#else
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#endif
  // Lets scripts call window.open without a user gesture; the resulting windows are handled by
  // connect_popups.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  avoid_software_compositing(view);
}

GdkPixbuf* icon_pixbuf(const RgbaImage& icon) {
  // The bytes are borrowed, not copied, so icon.pixels must stay valid for as long as the pixbuf
  // is in use. Pixels are RGBA with no row padding: a 32 by 32 icon has 128 bytes per row and 4096
  // in total.
  GBytes* bytes = g_bytes_new_static(icon.pixels, static_cast<gsize>(icon.width) * icon.height * 4);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

AppWindow::AppWindow(const WindowSettings& settings, const AppBuilder& builder,
                     WebKitWebContext* context, std::function<void()> on_destroyed)
    : label_(settings.label),
      builder_(builder),
      on_destroyed_(std::move(on_destroyed)),
      settings_(settings) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // GTK keeps its own reference to a top-level window. This one belongs to the object and keeps
  // window_ valid until on_destroy or the destructor releases it.
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, settings.title.c_str());
  gtk_window_set_default_size(window_, settings.width, settings.height);
  gtk_window_set_resizable(window_, settings.resizable);
  if (settings.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  if (settings.icon.pixels) {
    GdkPixbuf* icon = icon_pixbuf(settings.icon);
    gtk_window_set_icon(window_, icon);
    g_object_unref(icon);
  }

  WebKitUserContentManager* manager =
      is_main(settings) ? bridged_content_manager(builder) : webkit_user_content_manager_new();
  view_ = new_view(context, manager);
  if (is_main(settings)) {
    // This handler sits on the content manager, not on the window or the view, so the destructor
    // has to disconnect it separately.
    g_signal_connect(manager, "script-message-with-reply-received::querrin",
                     G_CALLBACK(on_page_message), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    refuse_outside_drops(view_);
  }
  // The view holds its own reference to the manager, so the one from creation can go.
  g_object_unref(manager);
  configure_settings(view_);
  connect_popups(view_, context);
  // The container takes over the view's floating reference. From here view_ is a borrowed pointer
  // that is good only while the window lives.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

  // The load comes last, so that the main window's first navigation already meets the policy
  // handler and its page finds the message handler connected.
  webkit_web_view_load_uri(view_, start_page_address(settings.url).c_str());
}

AppWindow::~AppWindow() {
  // A null window_ means that on_destroy has already released everything.
  if (window_) {
    // Disconnecting before the destroy keeps on_destroy from running, which would release the same
    // reference a second time and call on_destroyed_ while the object is being torn down.
    g_signal_handlers_disconnect_by_data(window_, this);
    if (view_) {
      g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
    }
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
}

void AppWindow::present_at_start() {
  // Maximizing before the first map gives the maximized window at once; the default size and the
  // centring apply when the user restores it.
  if (settings_.maximized) gtk_window_maximize(window_);
  if (!settings_.visible) return;
  gtk_widget_show_all(GTK_WIDGET(window_));
  // Window managers compare this time with the user's latest activity to decide whether a window
  // may take the focus.
  if (settings_.focus) gtk_window_present_with_time(window_, last_user_time());
}

// Guards the queries and operations below, so that a caller still holding the object after its GTK
// window was destroyed gets an error instead of reaching a null widget.
Result<> AppWindow::alive() const {
  if (!window_) return fail("the window is gone");
  return {};
}

Result<bool> AppWindow::is_visible() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  // GTK's visible flag stays set while a window is minimised, so a caller who wants to know
  // whether the user can see it must ask is_minimized too.
  return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window_)));
}

Result<bool> AppWindow::is_minimized() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  // This is the state last reported to on_state, so it changes only when the window system
  // confirms a request, not when the request is made.
  return (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Result<bool> AppWindow::is_maximized() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  return static_cast<bool>(gtk_window_is_maximized(window_));
}

Result<bool> AppWindow::is_focused() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  return static_cast<bool>(gtk_window_has_toplevel_focus(window_));
}

Result<std::string> AppWindow::title() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  const char* text = gtk_window_get_title(window_);
  return std::string(text ? text : "");
}

Result<double> AppWindow::scale_factor() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  // GTK reports whole factors only, so a fractional desktop scale such as 1.5 does not appear here
  // as 1.5.
  return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

Result<Size> AppWindow::inner_size() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  int width = 0, height = 0;
  // GTK answers in logical pixels without the window manager's decorations: 800 by 600 at scale 2
  // becomes 1600 by 1200.
  gtk_window_get_size(window_, &width, &height);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return Size{width * scale, height * scale};
}

Result<Size> AppWindow::outer_size() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // The GdkWindow exists only once the widget is realized. A window never shown therefore fails
  // here, while inner_size can still answer.
  if (!gdk) return fail("the window is not shown");
  GdkRectangle frame;
  // The frame extents include the title bar and borders that the window manager adds, which is
  // what separates this from inner_size.
  gdk_window_get_frame_extents(gdk, &frame);
  const int scale = gdk_window_get_scale_factor(gdk);
  return Size{frame.width * scale, frame.height * scale};
}

Result<Position> AppWindow::inner_position() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk) return fail("the window is not shown");
  int x = 0, y = 0;
  // The origin is the top left corner of the content in screen coordinates; outer_position gives
  // the corner of the frame around it.
  gdk_window_get_origin(gdk, &x, &y);
  const int scale = gdk_window_get_scale_factor(gdk);
  return Position{x * scale, y * scale};
}

Result<Position> AppWindow::outer_position() const {
  if (auto ok = alive(); !ok) return fail(ok.error());
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk) return fail("the window is not shown");
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  const int scale = gdk_window_get_scale_factor(gdk);
  return Position{frame.x * scale, frame.y * scale};
}

Result<> AppWindow::hide() {
  if (auto ok = alive(); !ok) return ok;
  gtk_widget_hide(GTK_WIDGET(window_));
  // Comes after the hide, so that it works on a view that is no longer on screen.
  release_hidden_view_memory(view_);
  return {};
}

Result<> AppWindow::show() {
  if (auto ok = alive(); !ok) return ok;
  gtk_widget_show(GTK_WIDGET(window_));
  return {};
}

Result<> AppWindow::unminimize() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_deiconify(window_);
  return {};
}

// Like unminimize, this only asks the window manager. Success means that the request was made, and
// the new state arrives later through on_state.
Result<> AppWindow::maximize() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_maximize(window_);
  return {};
}

Result<> AppWindow::set_focus() {
  if (auto ok = alive(); !ok) return ok;
  // Presenting also raises the window, and shows it if it was hidden.
  gtk_window_present_with_time(window_, last_user_time());
  return {};
}

Result<> AppWindow::set_always_on_top(bool on_top) {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_set_keep_above(window_, on_top);
  return {};
}

void AppWindow::on_event(EventHandler handler) { handlers_.push_back(std::move(handler)); }

// One event object goes by reference through the handlers in the order they were added, so a close
// prevented by one of them is still marked when on_delete reads the result. A handler must not add
// another while it runs, because this loop is walking the same container.
WindowEvent AppWindow::dispatch(WindowEvent::Kind kind) {
  WindowEvent event(kind);
  for (auto& handler : handlers_) handler(event);
  return event;
}

gboolean AppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  // TRUE keeps the window: the close request was prevented.
  return static_cast<AppWindow*>(self)
      ->dispatch(WindowEvent::Kind::CloseRequested)
      .close_prevented();
}

gboolean AppWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  // Stored before the dispatch, so that a handler asking is_minimized sees the new state.
  static_cast<AppWindow*>(self)->state_ = event->new_window_state;
  static_cast<AppWindow*>(self)->dispatch(WindowEvent::Kind::Other);
  return FALSE;
}

gboolean AppWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  // GTK sends this event for moves as well, so a Resized event does not prove that the size
  // changed.
  static_cast<AppWindow*>(self)->dispatch(WindowEvent::Kind::Resized);
  return FALSE;
}

gboolean AppWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<AppWindow*>(self)->dispatch(WindowEvent::Kind::Focused);
  return FALSE;
}

gboolean AppWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<AppWindow*>(self)->dispatch(WindowEvent::Kind::Unfocused);
  return FALSE;
}

// Runs when GTK destroys the window other than through the destructor, for example after a close
// request that no handler prevented.
void AppWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<AppWindow*>(self);
  g_signal_handlers_disconnect_by_data(window->window_, window);
  g_object_unref(window->window_);
  // Both pointers are cleared before the callback, so that code it reaches finds a window that
  // reports itself gone. The view went with the window and needs no release of its own.
  window->window_ = nullptr;
  window->view_ = nullptr;
  if (window->on_destroyed_) window->on_destroyed_();
}

// The engine asks about a navigation's request in any frame, and about its response separately,
// where it tells the main frame's own document apart. A new window (window.open, a link's target)
// goes on to the pop-up handling.
gboolean AppWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  auto* window = static_cast<AppWindow*>(self);
  const auto& policy = window->builder_.page_navigation_policy;
  // The stopped page is the host's own, written in place of the client; it has no script.
  if (!policy || window->shows_stopped_page_) return FALSE;
  const char* uri = nullptr;
  bool main_frame_response = false;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(
        webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
    uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Responses for images, scripts and frames are not judged here; a frame's navigation was
    // already judged as a request.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(answer)) return FALSE;
    // The address of the document itself, after any redirect.
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(answer);
    uri = response ? webkit_uri_response_get_uri(response) : nullptr;
    main_frame_response = true;
  } else {
    return FALSE;
  }
  // FALSE leaves the decision to WebKit, which by default lets the navigation go on. A missing
  // address is refused without asking the policy. After ignore, TRUE tells WebKit that the
  // decision has been made.
  if (uri && policy(PageNavigation{uri, main_frame_response})) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Without a new load the view keeps the dead page's last picture and answers nothing.
void AppWindow::on_web_process_terminated(WebKitWebView* view,
                                          WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* window = static_cast<AppWindow*>(self);
  const std::string text = termination_reason_text(reason);
  // The callback receives the reason as text and chooses between the stopped page and a reload;
  // without a callback the default PageRecovery decides.
  PageRecovery next = window->builder_.page_process_ended
                          ? window->builder_.page_process_ended(text)
                          : PageRecovery{};
  if (next.kind == PageRecovery::Kind::ShowStopped) {
    // Must be set before the load: the stopped page has the address "about:blank", which
    // page_navigation_allowed refuses as the main frame's response.
    window->shows_stopped_page_ = true;
    webkit_web_view_load_html(view, next.stopped_page.c_str(), "about:blank");
    return;
  }
  // The address the client showed (its route), else its start page.
  const char* shown = webkit_web_view_get_uri(view);
  // The text belongs to the view and can change with its address, so it is copied before the load.
  // A null address or one outside the own origin falls back to the start page.
  const std::string address = shown && is_own_page_address(shown)
                                  ? std::string(shown)
                                  : start_page_address(window->settings_.url);
  webkit_web_view_load_uri(view, address.c_str());
}

gboolean AppWindow::on_page_message(WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) {
  auto* window = static_cast<AppWindow*>(self);
  // Once on_destroy has cleared view_, a late message is left unhandled. Otherwise
  // answer_page_message receives the reply object, and TRUE stops further handlers for this
  // message.
  if (!window->view_) return FALSE;
  answer_page_message(window->builder_, window->label_, window->view_, message, reply);
  return TRUE;
}

}  // namespace querrin::gtk
