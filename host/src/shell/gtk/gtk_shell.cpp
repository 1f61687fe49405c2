#include "shell/gtk/gtk_shell.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "page_policy/own_page.h"
#include "shell/gtk/child_process.h"
#include "shell/gtk/downloads.h"
#include "shell/gtk/user_time.h"
#include "shell/gtk/web_context.h"

namespace querrin::gtk {

namespace {

std::string no_x11_display_text() {
  const char* display = std::getenv("DISPLAY");
  std::string text = "cannot open the X11 display ";
  if (display && *display) {
    text += '"';
    text += display;
    text += '"';
  } else {
    text += "(DISPLAY is not set)";
  }
  text += ": the program runs on X11, under a Wayland session through XWayland";
  return text;
}

}  // namespace

GtkShell::~GtkShell() {
  close_everything();
  if (session_bus_) {
    g_signal_handlers_disconnect_by_data(session_bus_, this);
    g_object_unref(session_bus_);
  }
}

// The process's shared session-bus connection (the one-instance claim and the tray use it) would
// end the process when the bus goes away; the window, its page and the hot keys need no bus.
void GtkShell::outlive_the_session_bus() {
  if (session_bus_) return;
  session_bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!session_bus_) return;
  g_dbus_connection_set_exit_on_close(session_bus_, FALSE);
  g_signal_connect(session_bus_, "closed",
                   G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer self) {
                     static_cast<GtkShell*>(self)->print_out(
                         "The session bus went away: the window, its page and the hot keys go "
                         "on; the tray icon and the one-instance check are gone with it");
                   }),
                   this);
}

void GtkShell::close_everything() {
  tray_.reset();
  shortcuts_.reset();
  windows_.clear();
  if (context_) {
    g_object_unref(context_);
    context_ = nullptr;
  }
}

Result<std::string> GtkShell::data_folder(const std::string& app_identifier) {
  auto folders = web_data_folders(app_identifier);
  if (!folders) return fail(folders.error());
  return folders.value().data;
}

Result<InstanceClaim> GtkShell::claim_instance(const std::string& instance_id,
                                               std::function<void()> on_later_start) {
  outlive_the_session_bus();
  auto claimed = claim_instance_on_bus(instance_id, [handler = std::move(on_later_start)] {
    // A start over D-Bus carries no X time stamp; let the window take GDK's latest user time.
    note_user_time(GDK_CURRENT_TIME);
    if (handler) handler();
  });
  if (!claimed) return fail(claimed.error());
  instance_ = std::move(claimed.value().held);
  return claimed.value().claim;
}

Result<int> GtkShell::run(const AppBuilder& builder) {
  // The window, its focus handling and the global shortcuts are X11's: under a Wayland session
  // the program runs through XWayland, whatever GTK would choose by itself or GDK_BACKEND asks.
  g_unsetenv("GDK_BACKEND");
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return fail(no_x11_display_text());
  builder_ = builder;
  outlive_the_session_bus();

  auto context = create_web_context({builder_.app_identifier, builder_.asset_handler});
  if (!context) return fail(context.error());
  context_ = context.value();
  watch_downloads(context_, &builder_.download_failed);
  if (automation_requested()) connect_automation();

  for (const WindowSettings& settings : builder_.windows) {
    const std::string label = settings.label;
    windows_[label] = std::make_unique<AppWindow>(settings, builder_, context_, [this, label] {
      // GTK destroyed the window (a close nobody prevented): forget it after this signal. With
      // the last window gone nothing could bring one back, so the program ends.
      g_idle_add(
          [](gpointer data) -> gboolean {
            auto* pending = static_cast<std::pair<GtkShell*, std::string>*>(data);
            pending->first->windows_.erase(pending->second);
            if (pending->first->windows_.empty()) pending->first->request_exit(0);
            delete pending;
            return G_SOURCE_REMOVE;
          },
          new std::pair<GtkShell*, std::string>(this, label));
    });
    windows_[label]->present_at_start();
  }
  shortcuts_ = create_global_shortcuts(builder_.shortcut_handler);

  if (builder_.setup_hook) {
    if (auto setup = builder_.setup_hook(); !setup) {
      close_everything();
      return fail(setup.error());
    }
  }
  if (!exit_code_) {
    loop_ = Loop::Running;
    gtk_main();
  }
  loop_ = Loop::Ended;
  close_everything();
  std::fflush(stdout);
  return exit_code_.value_or(0);
}

bool GtkShell::request_exit(int code) {
  if (loop_ == Loop::Ended) return false;
  if (!exit_code_) exit_code_ = code;
  if (loop_ == Loop::Running) gtk_main_quit();
  return true;
}

void GtkShell::exit_now(int code) {
  tray_.reset();
  std::fflush(stdout);
  _exit(code);
}

Window* GtkShell::window(const std::string& label) {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

Result<> GtkShell::create_tray(const TraySpec& spec) {
  auto tray = create_tray_icon(spec);
  if (!tray) return fail(tray.error());
  tray_ = std::move(tray.value());
  return {};
}

Result<> GtkShell::register_shortcut(const Shortcut& shortcut) {
  if (!shortcuts_) return fail("the global shortcut facility is not running");
  return shortcuts_->register_shortcut(shortcut);
}

Result<> GtkShell::deliver_event(const std::string& window_label, const std::string& event,
                                 const Json& payload) {
  auto found = windows_.find(window_label);
  if (found == windows_.end() || !found->second->view()) return fail("window not found");
  // The events are the client's: a page of any other origin never receives them.
  const char* shown = webkit_web_view_get_uri(found->second->view());
  if (!shown || !is_own_page_address(shown)) return fail("the window does not show the client");
  // Both values travel as arguments; the payload as JSON text that the page parses.
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "event", g_variant_new_string(event.c_str()));
  g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(payload.dump().c_str()));
  webkit_web_view_call_async_javascript_function(
      found->second->view(), "window.__QUERRIN_IPC__.deliver(event, JSON.parse(payload));", -1,
      g_variant_builder_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
  return {};
}

Result<ForegroundProcess> GtkShell::foreground_process() { return query_foreground_process(); }

Result<ProcessOutput> GtkShell::run_process(const std::vector<std::string>& argv,
                                            std::chrono::milliseconds timeout) {
  return run_child_process(argv, timeout);
}

void GtkShell::print_out(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void GtkShell::print_err(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

// Test plumbing: WebKitWebDriver drives window "main"'s view when QUERRIN_TEST_AUTOMATION=1.
void GtkShell::connect_automation() {
  g_signal_connect(
      context_, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, "querrin_app");
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                           Window* main = static_cast<GtkShell*>(self)->window("main");
                           return main ? static_cast<AppWindow*>(main)->view() : nullptr;
                         }),
                         self);
      }),
      this);
}

}  // namespace querrin::gtk
