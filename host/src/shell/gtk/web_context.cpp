/*
 * Prepares the web engine's context: finds and locks down the data and cache folders, applies the
 * memory settings, then registers the URI scheme that answers page requests through the asset
 * callback. create_web_context() runs these steps in order and stops with an error before touching
 * the engine if a folder fails. Later requests reach serve_request(), which uses the copy of the
 * callback stored at registration.
 */
#include "shell/gtk/web_context.h"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "shell/gtk/script_heap.h"
#include "shell/gtk/web_memory.h"

namespace querrin::gtk {
namespace {

constexpr const char* kOwnAuthority = "querrin://localhost";

// Creates the folder (and its parents) for the user alone, also tightening an existing one. An
// existing folder that cannot be written (a read-only mount, say) is refused untouched.
Result<> make_private_dir(const std::string& path, const char* what) {
  struct stat info {};
  if (g_stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    if (access(path.c_str(), W_OK | X_OK) != 0) {
      return fail(std::string("the ") + what + " folder " + path +
                  " is read-only: " + std::strerror(errno));
    }
    // The mask leaves only the permission bits: 0755 differs from 0700 and is changed, while a
    // folder already at 0700 needs no chmod.
    if ((info.st_mode & 0777) != 0700 && g_chmod(path.c_str(), 0700) != 0) {
      return fail(std::string("cannot make the ") + what + " folder " + path +
                  " private: " + std::strerror(errno));
    }
    return {};
  }
  // The umask can only take bits away from the mode given to mkdir, so the chmod sets exactly 0700
  // on the last folder. Parents created on the way get the mkdir mode alone.
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0 || g_chmod(path.c_str(), 0700) != 0) {
    return fail("cannot create " + path + ": " + std::strerror(errno));
  }
  return {};
}

// The absolute path with every link followed, so that one folder has one name.
Result<std::string> resolve_path(const std::string& path) {
  // With a null buffer realpath allocates the result with malloc, hence the free below. It fails
  // for a path that does not exist, so the folder has to be made first.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return fail("cannot resolve " + path + ": " + std::strerror(errno));
  std::string text = resolved;
  std::free(resolved);
  return text;
}

struct SchemeHandler {
  std::function<AssetResponse(const std::string& path)> assets;
};

// Only "querrin://localhost" is the program's origin; any other host of the scheme gets nothing.
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* handler = static_cast<SchemeHandler*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::size_t authority = std::strlen(kOwnAuthority);
  if (uri.compare(0, authority, kOwnAuthority) != 0 ||
      (uri.size() > authority && uri[authority] != '/' && uri[authority] != '?' &&
       uri[authority] != '#')) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  AssetResponse answer = handler->assets(uri.substr(authority));
  // g_bytes_new copies the body, so the stream stays readable after `answer` goes out of scope.
  // The unrefs at the end drop only this function's own references.
  GBytes* body = g_bytes_new(answer.body.data(), answer.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

bool automation_requested() {
  const char* flag = std::getenv("QUERRIN_TEST_AUTOMATION");
  return flag && std::strcmp(flag, "1") == 0;
}

Result<WebDataFolders> web_data_folders(const std::string& app_identifier) {
  WebDataFolders folders;
  // A variable that is set but empty counts as unset; otherwise the folders would become "/data"
  // and "/cache".
  if (const char* test_dir = std::getenv("QUERRIN_TEST_DATA_DIR"); test_dir && *test_dir) {
    folders.data = std::string(test_dir) + "/data";
    folders.cache = std::string(test_dir) + "/cache";
  } else {
    folders.data = std::string(g_get_user_data_dir()) + "/" + app_identifier;
    folders.cache = std::string(g_get_user_cache_dir()) + "/" + app_identifier;
  }
  // The pairs hold pointers into `folders`, so writing through `dir` replaces each path with its
  // resolved form.
  for (auto [dir, what] : {std::pair{&folders.data, "data"}, std::pair{&folders.cache, "cache"}}) {
    if (auto made = make_private_dir(*dir, what); !made) return fail(made.error());
    auto resolved = resolve_path(*dir);
    if (!resolved) return fail(resolved.error());
    *dir = resolved.value();
  }
  return folders;
}

Result<WebKitWebContext*> create_web_context(const WebContextOptions& options) {
  auto folders = web_data_folders(options.app_identifier);
  if (!folders) return fail(folders.error());

  // These settings come before the data manager below, since the network process's limits have to
  // be in place when the first one is created.
  configure_network_memory();
  bound_script_heap_growth();
  use_classic_scrollbars();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", folders.value().data.c_str(), "base-cache-directory",
      folders.value().cache.c_str(), nullptr);
  WebKitWebContext* context = new_memory_lean_context(data);
  g_object_unref(data);

  // The context owns the heap-allocated handler and deletes it through the last callback. It holds
  // its own copy of the asset function, so `options` need not outlive this call.
  webkit_web_context_register_uri_scheme(
      context, kScheme, serve_request, new SchemeHandler{options.assets},
      [](gpointer handler) { delete static_cast<SchemeHandler*>(handler); });
  // The page calls the search server cross-origin with fetch; the scheme must take part in CORS.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(
      webkit_web_context_get_security_manager(context), kScheme);
  if (automation_requested()) webkit_web_context_set_automation_allowed(context, TRUE);
  return context;
}

}  // namespace querrin::gtk
