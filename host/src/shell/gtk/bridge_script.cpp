/*
 * Builds the script that puts a frozen messaging object on the page's window, and answers what
 * that object posts. The script carries the key in its closure and sends it back with each invoke;
 * the host reads the message together with the builder's key, the window label and the page's
 * current origin. Only a message that reads successfully reaches the builder's handler, and the
 * outcome settles the promise that invoke returned. Events go the other way, from deliver to the
 * listeners added through onEvent.
 */
#include "shell/gtk/bridge_script.h"

#include <algorithm>
#include <stdexcept>

#include "bridge/page_message.h"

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

// Crosses from the host's JSON type to the engine's by way of text; the caller owns the returned
// reference and must release it.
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
  // The key lands inside a JavaScript string literal, where a quote or backslash would change the
  // script; key "ab12" gives const key = "ab12".
  source.replace(source.find("@KEY@"), 5, key);
  return source;
}

// An address that does not parse, or one without a host such as about:blank, gives "" just like an
// empty view. The port is added only when the address spells one out, so 8080 appends ":8080".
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
  // The message is read field by field from the engine's value, never turned into text whole.
  const PostedMessage posted{
      [message](const char* field) -> std::optional<std::string> {
        if (!jsc_value_is_object(message)) return std::nullopt;
        JSCValue* value = jsc_value_object_get_property(message, field);
        std::optional<std::string> text;
        // Converting to a string would accept other types too: a cmd of 5 must count as absent,
        // not become "5".
        if (jsc_value_is_string(value)) {
          char* chars = jsc_value_to_string(value);
          if (chars) text = chars;
          g_free(chars);
        }
        g_object_unref(value);
        return text;
      },
      [message]() -> std::optional<std::string> {
        if (!jsc_value_is_object(message)) return "null";
        JSCValue* value = jsc_value_object_get_property(message, "args");
        char* chars = jsc_value_to_json(value, 0);
        g_object_unref(value);
        // No text: the engine could not write the value out (too deep for it, say).
        if (!chars) return std::nullopt;
        std::string text = chars;
        g_free(chars);
        return text;
      },
  };
  Result<PageCall> call =
      read_page_message(posted, builder.bridge_key, window_label, page_origin(view));
  // The handler runs only for a call that was read; a reading error takes the same path as a
  // handler error and rejects the page's promise.
  Result<Json> answer =
      call ? builder.page_call_handler(call.value()) : Result<Json>(fail(call.error()));
  if (!answer) {
    webkit_script_message_reply_return_error_message(reply, answer.error().c_str());
    return;
  }
  // The value is made in the message's own script context, and the local reference is dropped once
  // the reply has been given it.
  JSCValue* value = json_value(jsc_value_get_context(message), answer.value());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

}  // namespace querrin::gtk
