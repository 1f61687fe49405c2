// The web engine's floor for the start-up benchmark: a bare GTK window with one web view and
// nothing of the program's own. It shows either a one-line page that calls a server once, or a
// built front-end folder served the way the program serves its embedded copy (route paths get
// index.html). Closing the window hides it, as the program does when it goes to the tray.
//
//   engine_floor --data DIR (--server URL | --dir STATIC [--storage KEY=VALUE]...)
//
// Prints "first-contentful-paint EPOCH_MS" once the page has painted its first text.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Filled once by parse and read-only afterwards. serve gets its address through the scheme
// registration, so the object has to live as long as requests can arrive. An empty static_dir
// selects the one-line page.
struct Options {
  std::string data_dir, server, static_dir;
  std::vector<std::pair<std::string, std::string>> storage;
};

// Matches the end of the name, case-sensitively, and takes the first hit. The leading dot keeps
// the entries apart: "app.mjs" does not end in ".js". serve passes the file it really read, so a
// route answered with index.html is labelled text/html.
const char* content_type(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html"}, {".js", "text/javascript"}, {".mjs", "text/javascript"},
      {".css", "text/css"},   {".svg", "image/svg+xml"},  {".json", "application/json"},
      {".png", "image/png"},  {".woff2", "font/woff2"},   {".wasm", "application/wasm"},
  };
  for (const auto& [ext, type] : types) {
    if (g_str_has_suffix(path.c_str(), ext)) return type;
  }
  return "application/octet-stream";
}

// The text stands before the script, so its paint does not wait for the server's answer. Escaping
// keeps a quote or backslash in the address from ending the script's string literal early, and the
// empty catch drops a failed call.
std::string one_line_page(const std::string& server) {
  gchar* quoted = g_strescape(server.c_str(), nullptr);
  std::string page = "<!doctype html><p>Querrin</p><script>fetch(\"" + std::string(quoted) +
                     "/api/ver\").catch(() => {});</script>";
  g_free(quoted);
  return page;
}

// Borrows `body`: the stream takes its own reference to the bytes, so the caller still releases
// the one it holds. The two objects made here are released once the request has been given the
// response.
void finish(WebKitURISchemeRequest* request, GBytes* body, const char* type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* options = static_cast<const Options*>(data);
  // With a server address every path gets the same page. g_bytes_new copies the text, so the local
  // string may go away when this branch returns.
  if (options->static_dir.empty()) {
    const std::string page = one_line_page(options->server);
    GBytes* body = g_bytes_new(page.data(), page.size());
    finish(request, body, "text/html");
    g_bytes_unref(body);
    return;
  }
  std::string path = webkit_uri_scheme_request_get_path(request);
  // A path with ".." in it is treated as the root. The root names a folder, not a regular file, so
  // the test below turns it into index.html, just as it does for a route such as "/settings".
  if (path.find("..") != std::string::npos) path = "/";
  std::string file = options->static_dir + path;
  if (!g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR))
    file = options->static_dir + "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  // Reached with a missing file only when index.html itself is absent; an existing file that
  // cannot be read also ends here. The request is still finished, with an error, so that the
  // page's load does not stay pending.
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The bytes take over `contents` without copying and free it with their last reference, so there
  // is no g_free here.
  GBytes* body = g_bytes_new_take(contents, length);
  finish(request, body, content_type(file));
  g_bytes_unref(body);
}

// Seeds local storage before the page's scripts run, and reports the first contentful paint.
std::string start_script(const Options& options) {
  std::string script;
  for (const auto& [key, value] : options.storage) {
    gchar* k = g_strescape(key.c_str(), nullptr);
    gchar* v = g_strescape(value.c_str(), nullptr);
    script += "localStorage.setItem(\"" + std::string(k) + "\", \"" + v + "\");";
    g_free(k);
    g_free(v);
  }
  // timeOrigin is the page's start in epoch milliseconds and startTime counts from it: 1000000 +
  // 250.5 is reported as 1000250.5. `buffered` also delivers a paint recorded before the observer
  // was set up.
  script +=
      "new PerformanceObserver((list) => { for (const e of list.getEntries()) if (e.name === "
      "'first-contentful-paint') window.webkit.messageHandlers.floor.postMessage(String("
      "performance.timeOrigin + e.startTime)); }).observe({ type: 'paint', buffered: true });";
  return script;
}

void on_paint(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("first-contentful-paint %s\n", text);
  // The process stays in its main loop after this line, and output to a pipe is buffered, so
  // without the flush a waiting reader would not see the time.
  std::fflush(stdout);
  g_free(text);
}

// Reads the arguments as name and value pairs, hence the step of two. A repeated --storage adds an
// entry, while repeating another option replaces its value.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    // The storage pair is split at its first "=", so "a=b=c" stores "b=c" under "a"; a value
    // without "=" is refused.
    if (name == "--data")
      options.data_dir = value;
    else if (name == "--server")
      options.server = value;
    else if (name == "--dir")
      options.static_dir = value;
    else if (name == "--storage" && value.find('=') != std::string::npos)
      options.storage.emplace_back(value.substr(0, value.find('=')),
                                   value.substr(value.find('=') + 1));
    else
      return false;
  }
  // The inequality of the two empty() results holds when exactly one of server and folder is
  // given; both or neither is a usage error.
  return !options.data_dir.empty() && (options.server.empty() != options.static_dir.empty());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: engine_floor --data DIR (--server URL | --dir STATIC [--storage K=V]...)\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  // Both folders lie below the given one, so a run's storage and cache are set by --data, and a
  // fresh folder gives a cold start.
  const std::string data = options.data_dir + "/data", cache = options.data_dir + "/cache";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // The scheme keeps a bare pointer to `options` with no destroy function; it stays valid because
  // main does not return before gtk_main does.
  webkit_web_context_register_uri_scheme(context, "floor", serve, &options, nullptr);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(
      webkit_web_context_get_security_manager(context), "floor");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string script_source = start_script(options);
  // Document start comes before the page's own scripts, so they already find the seeded storage.
  // The script runs in the top frame only.
  WebKitUserScript* script =
      webkit_user_script_new(script_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // The name "floor" has to agree in three places: here, in the signal's detail below, and in
  // messageHandlers.floor in the injected script. Otherwise the paint time is never printed.
  webkit_user_content_manager_register_script_message_handler(content, "floor");
  g_signal_connect(content, "script-message-received::floor", G_CALLBACK(on_paint), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Engine floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1600, 900);
  // The handler hides the window and stops the default destruction, so the view lives on and
  // gtk_main keeps running.
  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
  // The context and content manager are passed at construction, so the scheme, script and message
  // handler are in place before the load below.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/");
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
