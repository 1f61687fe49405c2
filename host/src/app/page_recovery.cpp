/*
 * Keeps the time of the last reload and a flag that stays set once the client stopped, and decides
 * from these two what the window shows next.
 */
#include "app/page_recovery.h"

namespace querrin {
namespace {

constexpr const char* kHowToRestart =
    "restart the program (Exit in its tray menu, then start Querrin again)";

}  // namespace

PageRecovery PageRecoveries::after_page_ended(Shell& shell, const std::string& reason,
                                              std::chrono::steady_clock::time_point now) {
  const std::string ended = "The client's web process ended (" + reason + ")";
  // The first end always reloads. After a reload at second 100, an end at 129 stops the client,
  // while one at 130 reloads it and starts a new window from there. Once stopped, later ends show
  // the stopped page again, however much time has passed.
  if (stopped_ || (last_reload_ && now - *last_reload_ < kPageRestartWindow)) {
    stopped_ = true;
    // The 30 seconds are written out here and in the page below, so a change of kPageRestartWindow
    // has to change both texts.
    shell.print_out(ended + " again within 30 s of loading it again: the client stopped; " +
                    kHowToRestart);
    return {PageRecovery::Kind::ShowStopped, stopped_client_page()};
  }
  last_reload_ = now;
  shell.print_out(ended + ": loading the client again");
  return {PageRecovery::Kind::LoadClientAgain, {}};
}

std::string stopped_client_page() {
  return R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Querrin</title>
<style>
body { font: 16px/1.6 sans-serif; margin: 15vh auto; max-width: 40em; padding: 0 2em; }
h1 { font-size: 1.4em; }
</style></head>
<body>
<h1>The Querrin client stopped</h1>
<p>Its page ended twice within 30 seconds, so it is not loaded again.
To use Querrin, restart the program: choose Exit in its tray menu, then start Querrin again.</p>
<h1 lang="zh">Querrin 客户端已停止运行</h1>
<p lang="zh">它的页面在 30 秒内两次意外结束，因此不再重新加载。
要继续使用 Querrin，请重新启动程序：在托盘菜单中选择“Exit”，然后再次启动 Querrin。</p>
</body></html>
)HTML";
}

}  // namespace querrin
