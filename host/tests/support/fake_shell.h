#pragma once
// A recording shell for tests. Every call the program makes is recorded (in order in `log`, and
// structured below); tests inject what a real desktop would deliver: page calls, window events,
// tray clicks, shortcut presses, and failures of any operation.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace querrin::testing {

class FakeShell;

class FakeWindow : public Window {
 public:
  FakeWindow(FakeShell& shell, WindowSettings settings);

  // State that queries report and operations change; tests may set it directly.
  struct State {
    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool always_on_top = false;
    std::string title;
    Size inner{1600, 900};
    Size outer{1600, 937};
    Position inner_position{160, 117};
    Position outer_position{160, 80};
    double scale_factor = 1.0;
  } state;

  // Names of operations and queries ("hide", "is_visible", ...) that fail from now on.
  std::set<std::string> failing;

  const WindowSettings& settings() const { return settings_; }
  std::size_t subscriber_count() const { return handlers_.size(); }

  const std::string& label() const override { return settings_.label; }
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

  // Runs every subscriber; answers the event so tests can see whether the close was prevented.
  WindowEvent deliver(WindowEvent::Kind kind);

 private:
  template <class T>
  Result<T> query(const char* name, T value) const;
  Result<> operate(const std::string& name, const std::function<void()>& change);

  FakeShell& shell_;
  WindowSettings settings_;
  std::vector<EventHandler> handlers_;
};

struct DeliveredEvent {
  std::string window_label;
  std::string event;
  Json payload;
};

struct ProcessRun {
  std::vector<std::string> argv;
  std::chrono::milliseconds timeout;
};

class FakeShell : public Shell {
 public:
  // --- What was recorded ---
  std::vector<std::string> log;  // every call, in order, e.g. "window main: show", "tray main-tray"
  std::optional<AppBuilder> builder;  // what run() was given
  std::vector<TraySpec> trays;
  std::vector<Shortcut> registered;
  std::vector<DeliveredEvent> delivered;
  std::vector<int> exit_requests;
  std::optional<int> ended_with;  // code of exit_now, once called
  std::vector<std::string> out_lines;
  std::vector<std::string> err_lines;
  std::vector<ProcessRun> process_runs;
  std::vector<std::string> claimed_ids;  // every claim_instance id, in order
  std::function<void()> on_later_start;  // the handler of the last claim_instance

  // --- Failures and answers to inject ---
  std::optional<std::string> fail_run;  // run() fails with this text before creating windows
  std::optional<std::string> fail_create_tray;  // create_tray fails with this text
  std::optional<std::string> fail_deliver;      // deliver_event fails with this text
  bool exit_deliverable = true;                 // what request_exit answers
  std::vector<Shortcut> taken_by_others;        // shortcuts another program holds
  std::vector<Key> missing_from_layout;         // keys the keyboard layout does not have
  Result<ForegroundProcess> foreground = fail("no active window");
  std::deque<Result<ProcessOutput>> process_results;  // answers of run_process, in order
  Result<std::string> data_folder_answer = std::string("/home/user/.local/share/app");
  Result<InstanceClaim> claim_answer = InstanceClaim::Claimed;  // what claim_instance answers
  // Runs inside run() after the setup hook, as if the loop were serving events.
  std::function<void(FakeShell&)> during_loop;

  // --- Injection of what the desktop delivers ---
  // A page call as the bridge would pass it: window "main", the program's origin, the right key.
  Result<Json> call_from_page(const std::string& cmd, const Json& args = Json::object());
  Result<Json> call_from_page(const PageCall& call);
  WindowEvent send_window_event(const std::string& label, WindowEvent::Kind kind);
  void click_tray_menu(const std::string& item_id);
  void send_tray_icon_event(TrayIconEvent event);
  void press_shortcut(const Shortcut& shortcut, KeyState state = KeyState::Pressed);
  // Another start of the program claiming the same instance, as the session bus would pass it on.
  void start_again();

  // Adds a window outside run(), for tests that start after the loop would have.
  FakeWindow& add_window(WindowSettings settings);
  FakeWindow* fake_window(const std::string& label);

  // --- Shell ---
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
  std::map<std::string, std::unique_ptr<FakeWindow>> windows_;
};

}  // namespace querrin::testing
