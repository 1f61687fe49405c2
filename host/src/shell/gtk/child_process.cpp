/*
 * Runs one program to its end or to a time limit, blocking the caller, and collects its exit code
 * and both outputs. The asynchronous read and a timer share a private main loop, and whichever
 * callback comes first stops it. A shared record then tells whether the run expired, failed while
 * being read or completed, and everything acquired after the start is released at one common end.
 */
#include "shell/gtk/child_process.h"

#include <gio/gio.h>

#include "shell/gtk/script_heap.h"

namespace querrin::gtk {
namespace {

// Lives on the stack of run_child_process, which must not return while a callback could still
// write to it.
struct Wait {
  GMainLoop* loop = nullptr;
  GBytes* out = nullptr;
  GBytes* err = nullptr;
  GError* error = nullptr;
  bool timed_out = false;
  bool finished = false;  // the communicate callback has run
};

// Runs after a cancelled read as well, with the error set; the buffers and error stored here are
// released by run_child_process.
void communicated(GObject* process, GAsyncResult* result, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  g_subprocess_communicate_finish(G_SUBPROCESS(process), result, &wait->out, &wait->err,
                                  &wait->error);
  wait->finished = true;
  g_main_loop_quit(wait->loop);
}

// Takes the length from the buffer, so zero bytes in the output are kept; a missing or empty
// buffer gives "".
std::string text_of(GBytes* bytes) {
  if (!bytes) return "";
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data ? data : "", size);
}

}  // namespace

Result<ProcessOutput> run_child_process(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout) {
  if (argv.empty()) return fail("no program given");
  std::vector<const char*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  // The launcher finds the end of the arguments by this null; the other pointers borrow from argv,
  // which outlives the call.
  args.push_back(nullptr);

  GSubprocessLauncher* launcher = g_subprocess_launcher_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                       G_SUBPROCESS_FLAGS_STDERR_PIPE));
  // Removes the variable from the child's environment only; this process keeps its own.
  if (const char* name = engine_only_variable()) g_subprocess_launcher_unsetenv(launcher, name);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
  g_object_unref(launcher);
  if (!process) {
    std::string text = error->message;
    g_error_free(error);
    return fail(text);
  }

  // A private main context: waiting here must not run the program's other handlers meanwhile.
  GMainContext* context = g_main_context_new();
  // Must precede the asynchronous call, which delivers its callback to the context that is the
  // thread's default when it starts.
  g_main_context_push_thread_default(context);
  Wait wait;
  wait.loop = g_main_loop_new(context, FALSE);
  GCancellable* cancellable = g_cancellable_new();
  // An empty input with the stdin pipe: the child reads end of input at once.
  GBytes* no_input = g_bytes_new(nullptr, 0);
  g_subprocess_communicate_async(process, no_input, cancellable, communicated, &wait);
  g_bytes_unref(no_input);
  GSource* timer = g_timeout_source_new(static_cast<guint>(timeout.count()));
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        auto* wait = static_cast<Wait*>(data);
        wait->timed_out = true;
        g_main_loop_quit(wait->loop);
        return G_SOURCE_REMOVE;
      },
      &wait, nullptr);
  g_source_attach(timer, context);
  g_main_loop_run(wait.loop);
  // Stops a timer that has not fired yet, since it points at the local record.
  g_source_destroy(timer);
  g_source_unref(timer);

  Result<ProcessOutput> outcome = fail("");
  if (wait.timed_out) {
    // Cancelling ends the read, the kill ends the child, and the wait reaps it. With a limit of
    // 200 ms, a child still running then yields exit code -1, timed_out set and no captured
    // output.
    g_cancellable_cancel(cancellable);
    g_subprocess_force_exit(process);
    g_subprocess_wait(process, nullptr, nullptr);
    // Let the cancelled read finish inside this context before it goes away.
    while (!wait.finished) g_main_context_iteration(context, TRUE);
    // The program ran but did not finish: a failed run, not a failure to start.
    ProcessOutput expired;
    expired.exit_code = -1;
    expired.timed_out = true;
    outcome = expired;
  } else if (wait.error) {
    outcome = fail(wait.error->message);
  } else {
    // The exit status may be asked for only after a completed wait. A child ended by a signal has
    // no exit status and reports -1, here without timed_out being set.
    g_subprocess_wait(process, nullptr, nullptr);
    ProcessOutput output;
    output.exit_code =
        g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process) : -1;
    output.out = text_of(wait.out);
    output.err = text_of(wait.err);
    outcome = output;
  }

  if (wait.out) g_bytes_unref(wait.out);
  if (wait.err) g_bytes_unref(wait.err);
  if (wait.error) g_error_free(wait.error);
  g_object_unref(cancellable);
  g_main_loop_unref(wait.loop);
  // Undoes the push above on every outcome, before the context is released; otherwise the caller's
  // later asynchronous work would be bound to a context nobody runs.
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  g_object_unref(process);
  return outcome;
}

}  // namespace querrin::gtk
