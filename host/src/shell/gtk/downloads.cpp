#include "shell/gtk/downloads.h"

#include <sys/stat.h>

#include <optional>

#include "downloads/download_address.h"
#include "downloads/download_folder.h"

namespace querrin::gtk {
namespace {

constexpr const char* kReporterKey = "querrin-download-reporter";
constexpr const char* kJobKey = "querrin-download-job";
constexpr const char* kClosesAfterDownload = "querrin-closes-after-download";
// The engine's file inside the staging folder, renamed into the download folder once whole.
constexpr const char* kStagedName = "incoming";

struct DownloadJob {
  WebKitWebContext* context;
  std::string folder;
  std::string staging;
  StagingLock staging_lock;  // held while the download runs
  std::string suggested;
  std::optional<std::string> failure;  // the first reason wins

  void fail_with(std::string reason) {
    if (!failure) failure = std::move(reason);
  }
};

// XDG_DOWNLOAD_DIR of the user's folders, else the home folder.
std::string download_folder_path() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder && *folder ? folder : g_get_home_dir();
}

// The download folder, made when missing.
std::string download_folder() {
  const std::string path = download_folder_path();
  g_mkdir_with_parents(path.c_str(), 0755);
  return path;
}

void report(WebKitWebContext* context, const DownloadFailure& failure) {
  const auto* handler = static_cast<const DownloadFailureHandler*>(
      g_object_get_data(G_OBJECT(context), kReporterKey));
  if (handler && *handler) (*handler)(failure);
}

DownloadJob* job_of(WebKitDownload* download) {
  return static_cast<DownloadJob*>(g_object_get_data(G_OBJECT(download), kJobKey));
}

// The engine's error codes, in words; its own texts are not used since they may quote the address.
std::string reason_for(const GError* error) {
  if (error->domain == WEBKIT_DOWNLOAD_ERROR) {
    if (error->code == WEBKIT_DOWNLOAD_ERROR_DESTINATION) return "the file could not be written";
    if (error->code == WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER) return "the download was cancelled";
  }
  return "the transfer broke off";
}

// The engine takes a body that ends before its announced length as complete; such a file is cut
// off. (A compressed body announces the compressed length, so it cannot be checked this way.)
bool arrived_whole(WebKitDownload* download, const std::string& staged) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 announced = response ? webkit_uri_response_get_content_length(response) : 0;
  if (announced == 0) return true;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* encoding =
      headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
  if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0) return true;
  struct stat info {};
  return stat(staged.c_str(), &info) == 0 && static_cast<guint64>(info.st_size) == announced;
}

gboolean decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  DownloadJob* job = job_of(download);
  if (suggested && *suggested) job->suggested = suggested;
  auto staging = make_staging_folder(job->folder);
  if (!staging) {
    job->fail_with(staging.error());
    webkit_download_cancel(download);
    return TRUE;
  }
  job->staging = staging.value();
  job->staging_lock = hold_staging_folder(job->staging);
  const std::string staged = job->staging + "/" + kStagedName;
  gchar* uri = g_filename_to_uri(staged.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  job_of(download)->fail_with(reason_for(error));
}

// "finished" follows "failed" and cancellation too, so every download ends here.
void on_finished(WebKitDownload* download, gpointer) {
  DownloadJob* job = job_of(download);
  if (!job->staging.empty()) {
    const std::string staged = job->staging + "/" + kStagedName;
    if (!job->failure && !arrived_whole(download, staged)) {
      job->fail_with("the transfer broke off before the whole file arrived");
    }
    if (!job->failure) {
      if (auto placed = place_download(staged, job->folder, job->suggested); !placed) {
        job->fail_with(placed.error());
      }
    }
    remove_staging_folder(job->staging);
    job->staging_lock = StagingLock();
  } else {
    job->fail_with("the download never started");
  }
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (job->failure)
    report(job->context, {download_name_in(job->folder, job->suggested), *job->failure});
  if (!view) return;
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (g_object_get_data(G_OBJECT(window), kClosesAfterDownload)) gtk_widget_destroy(window);
}

void on_download_started(WebKitWebContext* context, WebKitDownload* download, gpointer) {
  auto* job = new DownloadJob{context, download_folder(), {}, {}, {}, {}};
  if (WebKitURIRequest* request = webkit_download_get_request(download)) {
    job->suggested = file_name_of_address(webkit_uri_request_get_uri(request));
  }
  g_object_set_data_full(G_OBJECT(download), kJobKey, job,
                         [](gpointer data) { delete static_cast<DownloadJob*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void watch_downloads(WebKitWebContext* context, const DownloadFailureHandler* report) {
  // A program that ended during a download (its Exit, a logout) left its staging folder behind.
  remove_abandoned_staging_folders(download_folder_path());
  g_object_set_data(G_OBJECT(context), kReporterKey, const_cast<DownloadFailureHandler*>(report));
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

void report_download_never_started(WebKitWebContext* context, const std::string& address,
                                   const std::string& reason) {
  report(context, {download_name_in(download_folder(), file_name_of_address(address)), reason});
}

void close_after_download(GtkWidget* window) {
  g_object_set_data(G_OBJECT(window), kClosesAfterDownload, GINT_TO_POINTER(1));
}

}  // namespace querrin::gtk
