#pragma once
// How a download that saved no file is told: one line on standard output for diagnostics and the
// event "download-failed" for the page, which shows it to the user in the client's language.
#include "app/app.h"
#include "shell/shell.h"

namespace querrin {

inline constexpr const char* kDownloadFailedEvent = "download-failed";

// Prints "Download failed: {name}: {reason}" and emits the event with the payload {"name": name}.
void report_download_failure(App& app, const DownloadFailure& failure);

}  // namespace querrin
