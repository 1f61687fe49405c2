#include "shell/gtk/bridge_script.h"

#include <algorithm>
#include <stdexcept>

namespace querrin::gtk {
namespace {

// The key lives only in this closure; `deliver` is how the host hands events to the page.
constexpr const char* kScriptTemplate = R"JS((function () {
  "use strict";
  const key = "@KEY@";
  const handler = window.webkit.messageHandlers.querrin;
  const post = handler.postMessage.bind(handler);
  const listeners = [];
  const toError = (reason) =>
    reason instanceof Error ? reason : new Error(typeof reason === "string" ? reason : String(reason));
  const ipc = Object.freeze({
    invoke(cmd, args) {
      return post({ key, cmd: String(cmd), args: args === undefined ? {} : args }).then(
        (value) => (value === undefined ? null : value),
        (reason) => { throw toError(reason); });
    },
    onEvent(listener) {
      if (typeof listener === "function") listeners.push(listener);
    },
    deliver(event, payload) {
      for (const listener of listeners.slice()) {
        try { listener(event, payload); } catch (error) { console.error(error); }
      }
    },
  });
  Object.defineProperty(window, "__QUERRIN_IPC__", {
    value: ipc, writable: false, configurable: false, enumerable: false,
  });
})();
)JS";

JSCValue* json_value(JSCContext* context, const Json& value) {
  return jsc_value_new_from_json(context, value.dump().c_str());
}

}  // namespace

std::string bridge_script_source(const std::string& key) {
  // The key is spliced into the source, so it must never be anything but our own hex digits.
  if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      })) {
    throw std::invalid_argument("bridge key must be lower-case hexadecimal");
  }
  std::string source = kScriptTemplate;
  source.replace(source.find("@KEY@"), 5, key);
  return source;
}

std::string page_origin(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return "";
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return "";
  std::string origin;
  if (g_uri_get_host(parsed)) {
    origin = std::string(g_uri_get_scheme(parsed)) + "://" + g_uri_get_host(parsed);
    if (g_uri_get_port(parsed) != -1) {
      origin += ':';
      origin += std::to_string(g_uri_get_port(parsed));
    }
  }
  g_uri_unref(parsed);
  return origin;
}

void answer_page_message(const AppBuilder& builder, const std::string& window_label,
                         WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply) {
  PageCall call{window_label, page_origin(view), "", "", Json::object()};
  char* text = jsc_value_to_json(message, 0);
  Json posted = Json::parse(text ? text : "null", nullptr, /*allow_exceptions=*/false);
  g_free(text);
  if (posted.is_object()) {
    if (posted.contains("key") && posted["key"].is_string()) call.key = posted["key"];
    if (posted.contains("cmd") && posted["cmd"].is_string()) call.cmd = posted["cmd"];
    if (posted.contains("args") && posted["args"].is_object()) call.args = posted["args"];
  }
  Result<Json> answer = builder.page_call_handler(call);
  if (!answer) {
    webkit_script_message_reply_return_error_message(reply, answer.error().c_str());
    return;
  }
  JSCValue* value = json_value(jsc_value_get_context(message), answer.value());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

}  // namespace querrin::gtk
