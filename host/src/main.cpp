// The program's entry: the GTK shell and the host's run sequence.
#include <cstdio>

#include "app/hooks.h"
#include "app/run.h"
#include "shell/gtk/gtk_shell.h"

int main() {
  querrin::gtk::GtkShell shell;
  querrin::RunHooks hooks;
  hooks.setup = querrin::setup_app;
  hooks.hotkey = querrin::handle_hotkey;
  const int code = querrin::run(shell, hooks);
  std::fflush(stdout);
  return code;
}
