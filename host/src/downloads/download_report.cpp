/*
 * Prints the line with the reason before emitting the event, so the diagnosis is there even when
 * the page cannot be told.
 */
#include "downloads/download_report.h"

namespace querrin {

void report_download_failure(App& app, const DownloadFailure& failure) {
  app.shell.print_out("Download failed: " + failure.name + ": " + failure.reason);
  if (auto sent = app.emit(kDownloadFailedEvent, Json{{"name", failure.name}}); !sent) {
    app.shell.print_out("The page was not told of the failed download: " + sent.error());
  }
}

}  // namespace querrin
