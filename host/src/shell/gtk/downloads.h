#pragma once
// Every download of the program's web views (a server file opened for download, a file the page
// generates) lands in the user's download folder by the rules of downloads/download_folder.h, and
// one that saves no file is told to the program. A pop-up window that carried a download closes
// when the download is over.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/shell.h"

namespace querrin::gtk {

using DownloadFailureHandler = std::function<void(const DownloadFailure&)>;

// Handles the context's downloads from now on, after removing the staging folders that downloads
// of ended programs left; `report` must outlive the context.
void watch_downloads(WebKitWebContext* context, const DownloadFailureHandler* report);

// Tells the program of a download that failed before it started (the server refused the file or
// could not be reached); `address` names the file but never reaches the message.
void report_download_never_started(WebKitWebContext* context, const std::string& address,
                                   const std::string& reason);

// Marks a pop-up window to be destroyed when its download is over.
void close_after_download(GtkWidget* window);

}  // namespace querrin::gtk
