/*
 * Plays the desktop in memory: calls from the program are written to one shared log, change plain
 * fields and return answers that the test prepared. run keeps a copy of the builder, makes its
 * windows, calls the setup hook and then during_loop in place of an event loop. The test's own
 * calls, such as press_shortcut, go straight to the handlers the program installed, so those must
 * be in place first. Misuse by a test throws std::logic_error, while a simulated failure comes
 * back as a failed Result.
 */
#include "support/fake_shell.h"

#include <algorithm>
#include <stdexcept>

#include "shell/shortcut_refusal.h"

namespace querrin::testing {

// The state is read from settings_, because the parameter has already been moved from when the
// body runs.
FakeWindow::FakeWindow(FakeShell& shell, WindowSettings settings)
    : shell_(shell), settings_(std::move(settings)) {
  state.title = settings_.title;
  state.visible = settings_.visible;
  state.maximized = settings_.maximized;
  state.focused = settings_.focus;
}

// Answers a state query, or fails when the test put the query's name into failing. Queries are not
// logged, so the log lists operations only.
template <class T>
Result<T> FakeWindow::query(const char* name, T value) const {
  if (failing.contains(name)) return fail(std::string(name) + " failed");
  return value;
}

Result<bool> FakeWindow::is_visible() const { return query("is_visible", state.visible); }
Result<bool> FakeWindow::is_minimized() const { return query("is_minimized", state.minimized); }
Result<bool> FakeWindow::is_maximized() const { return query("is_maximized", state.maximized); }
Result<bool> FakeWindow::is_focused() const { return query("is_focused", state.focused); }
Result<std::string> FakeWindow::title() const { return query("title", state.title); }
Result<Size> FakeWindow::inner_size() const { return query("inner_size", state.inner); }
Result<Size> FakeWindow::outer_size() const { return query("outer_size", state.outer); }
Result<Position> FakeWindow::inner_position() const {
  return query("inner_position", state.inner_position);
}
Result<Position> FakeWindow::outer_position() const {
  return query("outer_position", state.outer_position);
}
Result<double> FakeWindow::scale_factor() const {
  return query("scale_factor", state.scale_factor);
}

// Logs before it looks at failing, so a step that fails is still seen as tried. The change is
// applied only on success.
Result<> FakeWindow::operate(const std::string& name, const std::function<void()>& change) {
  shell_.log.push_back("window " + label() + ": " + name);
  if (failing.contains(name)) return fail(name + " failed");
  change();
  return {};
}

Result<> FakeWindow::hide() {
  return operate("hide", [this] {
    state.visible = false;
    // A hidden window cannot keep the focus. The minimised and maximised states are left as they
    // are.
    state.focused = false;
  });
}
Result<> FakeWindow::show() {
  // Showing does not give the focus; that takes a set_focus of its own.
  return operate("show", [this] { state.visible = true; });
}
Result<> FakeWindow::unminimize() {
  return operate("unminimize", [this] { state.minimized = false; });
}
Result<> FakeWindow::maximize() {
  return operate("maximize", [this] { state.maximized = true; });
}
Result<> FakeWindow::set_focus() {
  return operate("set_focus", [this] { state.focused = true; });
}
Result<> FakeWindow::set_always_on_top(bool on_top) {
  return operate(on_top ? "set_always_on_top(true)" : "set_always_on_top(false)",
                 [this, on_top] { state.always_on_top = on_top; });
}

void FakeWindow::on_event(EventHandler handler) {
  shell_.log.push_back("window " + label() + ": on_event");
  // Handlers add up and are called in the order in which they were installed.
  handlers_.push_back(std::move(handler));
}

WindowEvent FakeWindow::deliver(WindowEvent::Kind kind) {
  WindowEvent event(kind);
  // All handlers get the same event object, so a close prevented by one of them is visible in the
  // event returned to the caller.
  for (auto& handler : handlers_) handler(event);
  return event;
}

Result<Json> FakeShell::call_from_page(const std::string& cmd, const Json& args) {
  // Fills in what a call from the program's own page carries: the window "main", the app's origin
  // and the key of the current run. Tests of foreign calls use the other overload and set these
  // themselves.
  return call_from_page(
      PageCall{"main", kAppOrigin, builder ? builder->bridge_key : "", cmd, args});
}

Result<Json> FakeShell::call_from_page(const PageCall& call) {
  if (!builder || !builder->page_call_handler) throw std::logic_error("no page call handler");
  return builder->page_call_handler(call);
}

WindowEvent FakeShell::send_window_event(const std::string& label, WindowEvent::Kind kind) {
  FakeWindow* target = fake_window(label);
  if (!target) throw std::logic_error("no window " + label);
  WindowEvent event = target->deliver(kind);
  // A close that nobody prevented destroys the window, as on a real desktop.
  if (kind == WindowEvent::Kind::CloseRequested && !event.close_prevented()) {
    // The handlers have returned by now, so the window can be freed. Pointers to it are invalid
    // from here on.
    log.push_back("window " + label + ": destroyed");
    windows_.erase(label);
  }
  return event;
}

void FakeShell::click_tray_menu(const std::string& item_id) {
  if (trays.empty()) throw std::logic_error("no tray icon");
  // Passes on any id, also one that is not in the menu, so tests can check that unknown ids are
  // ignored. With several trays the latest one gets the click.
  trays.back().on_menu(item_id);
}

void FakeShell::send_tray_icon_event(TrayIconEvent event) {
  if (trays.empty()) throw std::logic_error("no tray icon");
  trays.back().on_icon(event);
}

void FakeShell::press_shortcut(const Shortcut& shortcut, KeyState state) {
  if (!builder || !builder->shortcut_handler) throw std::logic_error("no shortcut handler");
  builder->shortcut_handler(shortcut, state);
}

void FakeShell::start_again() {
  // Set by claim_instance, so a start that never reached the claim ends in the exception.
  if (!on_later_start) throw std::logic_error("no instance claimed");
  on_later_start();
}

FakeWindow& FakeShell::add_window(WindowSettings settings) {
  // Copied first, because settings is moved into the window below while the label is still needed
  // as the key.
  const std::string label = settings.label;
  log.push_back("create window " + label);
  auto& slot = windows_[label];
  // A second window with the same label replaces the first one, which is destroyed here.
  slot = std::make_unique<FakeWindow>(*this, std::move(settings));
  return *slot;
}

FakeWindow* FakeShell::fake_window(const std::string& label) {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

Result<std::string> FakeShell::data_folder(const std::string& app_identifier) {
  log.push_back("data_folder " + app_identifier);
  return data_folder_answer;
}

Result<InstanceClaim> FakeShell::claim_instance(const std::string& instance_id,
                                                std::function<void()> handler) {
  log.push_back("claim_instance");
  claimed_ids.push_back(instance_id);
  // Kept whatever the prepared answer is, even when the claim is refused.
  on_later_start = std::move(handler);
  return claim_answer;
}

Result<int> FakeShell::run(const AppBuilder& given) {
  log.push_back("run");
  // Stored before the failure check, so the builder can be inspected after a failed run too, and
  // before the hooks, whose page calls need its handlers.
  builder = given;
  // Stands for a shell that cannot start: no window is made and the setup hook is not called.
  if (fail_run) return fail(*fail_run);
  for (const auto& settings : given.windows) add_window(settings);
  if (given.setup_hook) {
    log.push_back("setup hook");
    // A failed setup ends the run before during_loop, so "loop ended" is missing from the log.
    if (auto setup = given.setup_hook(); !setup) return fail(setup.error());
  }
  if (during_loop) during_loop(*this);
  log.push_back("loop ended");
  // The first requested code wins. -1 marks a loop that ended without a request, which tests use
  // as proof that the program ran.
  return exit_requests.empty() ? -1 : exit_requests.front();
}

bool FakeShell::request_exit(int code) {
  log.push_back("request_exit " + std::to_string(code));
  exit_requests.push_back(code);
  // Only records the code; during_loop carries on after it. False tells the program that the
  // request will not reach the loop.
  return exit_deliverable;
}

void FakeShell::exit_now(int code) {
  log.push_back("exit_now " + std::to_string(code));
  // Unlike a real exit this returns, so later calls are possible; the first code is the one that
  // is kept.
  if (!ended_with) ended_with = code;
}

Window* FakeShell::window(const std::string& label) { return fake_window(label); }

Result<> FakeShell::create_tray(const TraySpec& spec) {
  log.push_back("tray " + spec.id);
  // A tray that fails is logged but not added to trays.
  if (fail_create_tray) return fail(*fail_create_tray);
  trays.push_back(spec);
  return {};
}

Result<> FakeShell::register_shortcut(const Shortcut& shortcut) {
  log.push_back("register_shortcut");
  const auto held = [&](const std::vector<Shortcut>& list) {
    return std::find(list.begin(), list.end(), shortcut) != list.end();
  };
  // The order of the real facility: its own shortcuts, the layout, then the other programs' grabs.
  const auto refuse = [&](ShortcutRefusal why) {
    return fail(shortcut_refusal_text(why, shortcut));
  };
  // The order decides which reason is given: a shortcut already in registered is refused as
  // AlreadyRegistered even if its key is missing from the layout too. The same reason serves for a
  // grab by another program, but only after the layout check.
  if (held(registered)) return refuse(ShortcutRefusal::AlreadyRegistered);
  if (std::find(missing_from_layout.begin(), missing_from_layout.end(), shortcut.key) !=
      missing_from_layout.end()) {
    return refuse(ShortcutRefusal::KeyNotOnLayout);
  }
  if (held(taken_by_others)) return refuse(ShortcutRefusal::AlreadyRegistered);
  registered.push_back(shortcut);
  return {};
}

Result<> FakeShell::deliver_event(const std::string& window_label, const std::string& event,
                                  const Json& payload) {
  log.push_back("deliver " + event);
  // The log shows each attempt, whereas delivered holds only the events that got through.
  if (fail_deliver) return fail(*fail_deliver);
  delivered.push_back({window_label, event, payload});
  return {};
}

Result<ForegroundProcess> FakeShell::foreground_process() {
  log.push_back("foreground_process");
  return foreground;
}

Result<ProcessOutput> FakeShell::run_process(const std::vector<std::string>& argv,
                                             std::chrono::milliseconds timeout) {
  // An empty argument list has no front element, so the log entry then ends after the blank.
  log.push_back("run_process " + (argv.empty() ? std::string() : argv.front()));
  process_runs.push_back({argv, timeout});
  // Each run uses up one prepared result, in order. When none is left, the run fails as if the
  // program did not exist.
  if (process_results.empty()) return fail("no such program");
  // Copied before the pop, which destroys the element at the front.
  Result<ProcessOutput> next = process_results.front();
  process_results.pop_front();
  return next;
}

void FakeShell::print_out(const std::string& line) { out_lines.push_back(line); }
void FakeShell::print_err(const std::string& line) { err_lines.push_back(line); }

}  // namespace querrin::testing
