#include "shell/gtk/web_context.h"

#include "shell/gtk/web_memory.h"

#include <glib/gstdio.h>

#include <cstdlib>
#include <cstring>

namespace querrin::gtk {
namespace {

constexpr const char* kOwnAuthority = "querrin://localhost";

// Creates the folder (and its parents) for the user alone, also tightening an existing one.
Result<> make_private_dir(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0 || g_chmod(path.c_str(), 0700) != 0) {
    return fail("cannot create " + path + ": " + std::strerror(errno));
  }
  return {};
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

Result<WebKitWebContext*> create_web_context(const WebContextOptions& options) {
  std::string data_dir, cache_dir;
  if (const char* test_dir = std::getenv("QUERRIN_TEST_DATA_DIR"); test_dir && *test_dir) {
    data_dir = std::string(test_dir) + "/data";
    cache_dir = std::string(test_dir) + "/cache";
  } else {
    data_dir = std::string(g_get_user_data_dir()) + "/" + options.app_identifier;
    cache_dir = std::string(g_get_user_cache_dir()) + "/" + options.app_identifier;
  }
  for (const std::string& dir : {data_dir, cache_dir}) {
    if (auto made = make_private_dir(dir); !made) return fail(made.error());
  }

  configure_network_memory();
  use_classic_scrollbars();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = new_memory_lean_context(data);
  g_object_unref(data);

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
