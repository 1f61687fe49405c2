/*
 * Wires the handlers into a builder, builds the context, claims the data folder, and only then
 * enters the shell's loop, whose result becomes the exit code. The handlers hold references to
 * locals of `run`, so these must outlive the loop. A failure before the loop returns its own exit
 * code at once.
 */
#include "app/run.h"

#include <type_traits>

#include "app/context_thread.h"
#include "app/main_window.h"
#include "app/page_recovery.h"
#include "app/run_key.h"
#include "app/single_instance.h"
#include "assets/serve_asset.h"
#include "bridge/page_call_dispatch.h"
#include "downloads/download_report.h"
#include "page_policy/own_page.h"
#include "relaunch/exit_for_relaunch.h"

namespace querrin {

int run(Shell& shell, const RunHooks& hooks) {
  // Declared before `app`, which keeps a reference to it.
  EventHub events;
  App app{shell,
          events,
          {},
          hooks.start_delayed_exit ? hooks.start_delayed_exit
                                   : std::function<void()>(start_delayed_exit_thread)};

  AppBuilder builder;
  builder.bridge_key = make_run_key();
  // `hooks` is captured by reference and its handler tested at each key press, so a run without a
  // hot key handler ignores the press.
  builder.shortcut_handler = [&app, &hooks](const Shortcut& shortcut, KeyState state) {
    if (hooks.hotkey) hooks.hotkey(app, shortcut, state);
  };
  builder.setup_hook = [&app, &hooks]() -> Result<> {
    if (!hooks.setup) return {};
    if (auto done = hooks.setup(app); !done) return fail("Failed to setup app: " + done.error());
    return {};
  };
  builder.download_failed = [&app](const DownloadFailure& failure) {
    report_download_failure(app, failure);
  };
  builder.asset_handler = [](const std::string& path) { return serve_asset(path); };
  // Lives outside the handler so that the time of the last reload survives from one ended page to
  // the next.
  PageRecoveries recoveries;
  builder.page_process_ended = [&shell, &recoveries](const std::string& reason) {
    return recoveries.after_page_ended(shell, reason, std::chrono::steady_clock::now());
  };
  builder.page_navigation_policy = [&shell](const PageNavigation& navigation) {
    return decide_page_navigation(shell, navigation);
  };

  ContextOutcome outcome = build_context_on_thread(hooks.make_context, hooks.context_stack);
  if (auto* failed = std::get_if<ThreadStartFailure>(&outcome)) {
    shell.print_err("unable to create thread with 8MiB stack: " + failed->reason);
    return kStartupFailureExitCode;
  }
  if (std::holds_alternative<ContextBuildFailure>(outcome)) {
    shell.print_err("the generated application context failed during its creation");
    return kContextFailureExitCode;
  }
  const Context context = std::get<Context>(std::move(outcome));
  // The icon was empty until now, since App is needed by the handlers before the context exists;
  // it has to be set before the loop runs the setup hook.
  app.default_icon = context.default_icon;

  // A second start on the same data folder would share its local storage with the first and
  // overwrite its writes: it hands over to the first instead, before any window, tray or hot key.
  const auto bring_main_forward = [&shell] {
    if (Window* window = shell.window(kMainWindowLabel)) bring_to_front(*window);
  };
  if (auto exit_code = claim_own_instance(shell, context.identity.identifier, bring_main_forward)) {
    return *exit_code;
  }

  // Made only now because it needs the context's identity. It gets the same key as the builder,
  // without which dispatch_page_call would refuse the page's calls.
  Bridge bridge{app, context.identity, builder.bridge_key, handle_command};
  builder.page_call_handler = [&bridge](const PageCall& call) {
    return dispatch_page_call(bridge, call);
  };
  builder.windows = {context.main_window};
  builder.app_identifier = context.identity.identifier;

  // A failed run is reported and ends with code 1; otherwise the loop's own exit code is passed on
  // unchanged.
  Result<int> ran = shell.run(builder);
  if (!ran) {
    shell.print_err("error while running the application: " + ran.error());
    return kStartupFailureExitCode;
  }
  return ran.value();
}

}  // namespace querrin
