#pragma once
// The desktop web-view shell as the program uses it: one event loop, windows found by label, a tray
// icon, global shortcuts, events to the page, and a few process services. The GTK backend serves
// the real program; tests use the recording fake in host/tests/support/.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/asset_response.h"
#include "shell/json.h"
#include "shell/page_call.h"
#include "shell/process.h"
#include "shell/result.h"
#include "shell/shortcut.h"
#include "shell/tray.h"
#include "shell/window.h"
#include "shell/window_settings.h"

namespace querrin {

// A navigation in window "main" as the shell can see it: first its request, in the main frame or
// in a frame inside the page (the engine does not say which), then, for the main frame only, the
// response that would replace the page.
struct PageNavigation {
  std::string uri;
  bool main_frame_response = false;
};

// A download that saved no file: the name it would have had and why. Never its address, which
// carries the access token.
struct DownloadFailure {
  std::string name;
  std::string reason;
};

// What claiming the one running instance of a data folder found.
enum class InstanceClaim {
  // This process is the one; later starts on the folder reach it.
  Claimed,
  // Another process is the one, and it answered the request to bring its window forward.
  BroughtForward,
  // Another process is the one, but it did not answer the request to come forward.
  HeldButSilent,
};

// What window "main" shows after the web process of its page ended.
struct PageRecovery {
  enum class Kind {
    // The client's start page again, in a new web process; local storage and sign-in stay.
    LoadClientAgain,
    // `stopped_page`, a plain page of its own, instead of the client.
    ShowStopped,
  } kind = Kind::LoadClientAgain;
  std::string stopped_page;  // HTML, for ShowStopped
};

// The program's choices, handed to the shell before the loop starts. Every handler runs on the main
// thread (the release of a shortcut may be reported from another thread).
struct AppBuilder {
  // The global-shortcut facility: one handler for every registered shortcut.
  std::function<void(const Shortcut&, KeyState)> shortcut_handler;
  // Answers every page invocation: the result value, or the error text the page's promise rejects
  // with.
  std::function<Result<Json>(const PageCall&)> page_call_handler;
  // Runs once, after the windows exist and before the loop serves events. An error ends start-up.
  std::function<Result<>()> setup_hook;
  // Decides each navigation of window "main"'s page (true: it goes on). Pop-up windows keep their
  // own policy. Unset, every navigation goes on.
  std::function<bool(const PageNavigation&)> page_navigation_policy;
  // Told of every download (a server file, a file the page generates) that saved no file.
  std::function<void(const DownloadFailure&)> download_failed;
  // Told that the web process of window "main"'s page ended (`reason` in words); answers what the
  // window shows next. Unset, the window loads the client again. Pop-up windows simply close.
  std::function<PageRecovery(const std::string& reason)> page_process_ended;
  // Serves a request path of the program's own origin (the page and its assets).
  std::function<AssetResponse(const std::string& path)> asset_handler;
  // The per-run key the bridge script carries; the page-call handler checks it.
  std::string bridge_key;
  // Names the folders of the web view's persistent data (local storage) and cache.
  std::string app_identifier;
  // Windows created when the loop starts, in order.
  std::vector<WindowSettings> windows;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Creates the builder's windows, calls the setup hook, then serves events until an exit is
  // requested. Answers the requested exit code, or the error that prevented the start.
  virtual Result<int> run(const AppBuilder& builder) = 0;

  // Where the web view keeps this user's persistent data (local storage) for `app_identifier`:
  // made when missing, and resolved (absolute, links followed), so that every start on the same
  // folder names it alike. An error when it cannot be made, or when it exists but cannot be
  // written (then it is left as it is).
  virtual Result<std::string> data_folder(const std::string& app_identifier) = 0;

  // Claims the one running instance for `instance_id` on the desktop session; call it before run().
  // Once claimed, each later start that claims the same id makes `on_later_start` run on the main
  // thread while the loop runs. An owner that does not answer within a few seconds is
  // HeldButSilent. An error means nothing could be claimed (no session bus): the process then runs
  // on its own, as if alone.
  virtual Result<InstanceClaim> claim_instance(const std::string& instance_id,
                                               std::function<void()> on_later_start) = 0;

  // Asks the loop to end with `code`; false when the request cannot be delivered (loop gone).
  virtual bool request_exit(int code) = 0;
  // Cleans up at once (removes the tray icon) and ends the process with `code`. The real shell does
  // not return from it; callers must not rely on anything after the call.
  virtual void exit_now(int code) = 0;

  // The window with this label, or nullptr.
  virtual Window* window(const std::string& label) = 0;

  virtual Result<> create_tray(const TraySpec& spec) = 0;

  // Registers a shortcut system-wide; presses reach the builder's shortcut handler. A shortcut that
  // is already registered (by this process or another program) is refused with an error text.
  virtual Result<> register_shortcut(const Shortcut& shortcut) = 0;

  // Delivers an event to the page in the window with this label, only while that page is the
  // program's own; any other page is refused with an error.
  virtual Result<> deliver_event(const std::string& window_label, const std::string& event,
                                 const Json& payload) = 0;

  // The process that owns the active (foreground) window.
  virtual Result<ForegroundProcess> foreground_process() = 0;
  // Runs a program (found through the search path) with an empty standard input, captures both
  // outputs and waits at most `timeout`; a child still running then is killed and answered with
  // `timed_out` set. An error means the program could not be started (the system's text).
  virtual Result<ProcessOutput> run_process(const std::vector<std::string>& argv,
                                            std::chrono::milliseconds timeout) = 0;

  // One diagnostic line on standard output / standard error (the line break is added).
  virtual void print_out(const std::string& line) = 0;
  virtual void print_err(const std::string& line) = 0;
};

}  // namespace querrin
