/*
 * Gathers in one object what the program holds on this desktop: web context, windows, tray icon,
 * shortcuts and the claimed instance id. Callers reach them through the overridden Shell methods,
 * while the private state records how far the loop has come and an exit code. The smart pointers
 * free their parts by themselves; context_ and session_bus_ are raw pointers, which nothing
 * releases automatically.
 */
#pragma once
// The shell on GTK 3 + WebKitGTK under X11.
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "shell/gtk/app_window.h"
#include "shell/gtk/backend_parts.h"
#include "shell/gtk/instance_claim.h"
#include "shell/shell.h"

namespace querrin::gtk {

class GtkShell : public Shell {
 public:
  GtkShell() = default;
  ~GtkShell() override;

  Result<std::string> data_folder(const std::string& app_identifier) override;
  Result<InstanceClaim> claim_instance(const std::string& instance_id,
                                       std::function<void()> on_later_start) override;
  Result<int> run(const AppBuilder& builder) override;
  bool request_exit(int code) override;
  void exit_now(int code) override;
  Window* window(const std::string& label) override;
  Result<> create_tray(const TraySpec& spec) override;
  Result<> register_shortcut(const Shortcut& shortcut) override;
  Result<> deliver_event(const std::string& window_label, const std::string& event,
                         const Json& payload) override;
  Result<ForegroundProcess> foreground_process() override;
  Result<ProcessOutput> run_process(const std::vector<std::string>& argv,
                                    std::chrono::milliseconds timeout) override;
  void print_out(const std::string& line) override;
  void print_err(const std::string& line) override;

 private:
  // Three states, because a plain flag could not tell a loop that has yet to start from one that
  // is over.
  enum class Loop { NotStarted, Running, Ended };

  void connect_automation();
  void outlive_the_session_bus();
  void close_everything();

  AppBuilder builder_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, std::unique_ptr<AppWindow>> windows_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<GlobalShortcuts> shortcuts_;
  // Destroying this disconnects the activation handler and drops the application reference.
  std::unique_ptr<InstanceRegistration> instance_;
  GDBusConnection* session_bus_ = nullptr;  // the shared connection, watched for its end
  Loop loop_ = Loop::NotStarted;
  // Empty means no code was set, which differs from a code of 0.
  std::optional<int> exit_code_;
};

}  // namespace querrin::gtk
