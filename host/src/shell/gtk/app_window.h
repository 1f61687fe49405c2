#pragma once
// A window of the program: a GTK top-level window holding one web view. Only window "main" gets the
// script bridge; its pop-ups (window.open) open in plain windows of their own (popup_window.h).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace querrin::gtk {

class AppWindow : public Window {
 public:
  // `builder` must outlive the window; `on_destroyed` runs when GTK destroys it.
  AppWindow(const WindowSettings& settings, const AppBuilder& builder, WebKitWebContext* context,
            std::function<void()> on_destroyed);
  ~AppWindow() override;
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  WebKitWebView* view() const { return view_; }
  void present_at_start();

  const std::string& label() const override { return label_; }
  Result<bool> is_visible() const override;
  Result<bool> is_minimized() const override;
  Result<bool> is_maximized() const override;
  Result<bool> is_focused() const override;
  Result<std::string> title() const override;
  Result<Size> inner_size() const override;
  Result<Size> outer_size() const override;
  Result<Position> inner_position() const override;
  Result<Position> outer_position() const override;
  Result<double> scale_factor() const override;
  Result<> hide() override;
  Result<> show() override;
  Result<> unminimize() override;
  Result<> maximize() override;
  Result<> set_focus() override;
  Result<> set_always_on_top(bool on_top) override;
  void on_event(EventHandler handler) override;

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static gboolean on_page_message(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer self);

  WindowEvent dispatch(WindowEvent::Kind kind);
  Result<> alive() const;

  std::string label_;
  const AppBuilder& builder_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GdkWindowState state_ = GdkWindowState(0);
  std::vector<EventHandler> handlers_;
  std::function<void()> on_destroyed_;
  WindowSettings settings_;
  // Set once the window shows the page saying that the client stopped, instead of the client.
  bool shows_stopped_page_ = false;
};

}  // namespace querrin::gtk
