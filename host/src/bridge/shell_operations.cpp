/*
 * Maps operation identifiers to handlers and runs the one a page call names. run_shell_operation
 * looks the identifier up in a fixed table, packs its parameters into a Call and hands that to the
 * handler, which checks its own arguments and answers with Json or an error. Event handlers go to
 * the App, while window queries are generated from pointers to Window's const getters. An
 * identifier that is not in the table yields no result, which is different from an error.
 */
#include "bridge/shell_operations.h"

#include <functional>
#include <map>

namespace querrin {
namespace {

// Holds only references to the caller's objects, so it is valid just while the operation runs; a
// handler must not keep it.
struct Call {
  App& app;
  const AppIdentity& identity;
  const std::string& identifier;
  const std::string& caller;
  const Json& args;
};

using Operation = std::function<Result<Json>(const Call&)>;

Error bad_args(const Call& call, const std::string& what) {
  return fail("invalid args for command " + call.identifier + ": " + what);
}

// A missing name, a value of another type and arguments that are no object all give nothing, so
// callers cannot tell these cases apart.
std::optional<std::string> string_arg(const Json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string()) return std::nullopt;
  return args[name].get<std::string>();
}

// Whether an event target names the page of window "main" (its window or its web view).
bool targets_main(const Json& target) {
  // A bare string is taken as a window label.
  if (target.is_string()) return target.get<std::string>() == kMainWindowLabel;
  if (!target.is_object() || !target.contains("kind") || !target["kind"].is_string()) return false;
  const std::string kind = target["kind"];
  if (kind == "Any") return true;
  if (kind == "AnyLabel" || kind == "Window" || kind == "Webview" || kind == "WebviewWindow") {
    return target.contains("label") && target["label"] == kMainWindowLabel;
  }
  return false;
}

// Turns a delivery without a value into the Json answer a handler must give: null on success, the
// same error otherwise.
Result<Json> emitted(Result<> delivered) {
  if (!delivered) return fail(delivered.error());
  return Json(nullptr);
}

Result<Json> listen(const Call& call) {
  const auto event = string_arg(call.args, "event");
  if (!event || event->empty()) return bad_args(call, "missing event name");
  return Json(call.app.events.listen(*event));
}

Result<Json> unlisten(const Call& call) {
  const auto event = string_arg(call.args, "event");
  // The object check comes first because value() throws on other types, and the event has not been
  // tested yet. The reference binds to a temporary, which lives until the function returns.
  const Json& id = call.args.is_object() ? call.args.value("eventId", Json()) : Json();
  if (!event || !id.is_number_integer()) return bad_args(call, "missing event name or eventId");
  call.app.events.unlisten(*event, id.get<std::int64_t>());
  return Json(nullptr);
}

Result<Json> emit(const Call& call) {
  const auto event = string_arg(call.args, "event");
  if (!event || event->empty()) return bad_args(call, "missing event name");
  // string_arg found the event, so args is known to be an object and value() cannot throw for its
  // type. A missing payload is emitted as null.
  return emitted(call.app.emit(*event, call.args.value("payload", Json())));
}

Result<Json> emit_to(const Call& call) {
  const auto event = string_arg(call.args, "event");
  if (!event || event->empty()) return bad_args(call, "missing event name");
  // A target other than the main page is not an error: the call succeeds with null and nothing is
  // emitted.
  if (!targets_main(call.args.value("target", Json()))) return Json(nullptr);
  return emitted(call.app.emit(*event, call.args.value("payload", Json())));
}

// The window a query names by its `label` argument, else the calling window.
Result<Window*> target_window(const Call& call) {
  // A label that is not a string also falls back to the caller, since string_arg gives nothing for
  // it.
  const std::string label = string_arg(call.args, "label").value_or(call.caller);
  Window* window = call.app.shell.window(label);
  if (!window) return fail("window not found");
  return window;
}

// Builds an operation from a getter: it finds the window at call time, calls the getter on it and
// converts the value, passing on the error of either step.
template <class T, class ToJson>
Operation window_query(Result<T> (Window::*query)() const, ToJson to_json) {
  return [query, to_json](const Call& call) -> Result<Json> {
    auto window = target_window(call);
    if (!window) return fail(window.error());
    Result<T> answer = (window.value()->*query)();
    if (!answer) return fail(answer.error());
    return to_json(answer.value());
  };
}

Json as_json(bool value) { return value; }
Json as_json(double value) { return value; }
Json as_json(const std::string& value) { return value; }
Json as_json(const Size& size) { return {{"width", size.width}, {"height", size.height}}; }
Json as_json(const Position& position) { return {{"x", position.x}, {"y", position.y}}; }

template <class T>
Operation window_query(Result<T> (Window::*query)() const) {
  // The lambda is needed because as_json is an overload set, which cannot be deduced as ToJson by
  // its name alone.
  return window_query(query, [](const T& value) { return as_json(value); });
}

Operation identity_field(std::string AppIdentity::*field) {
  // Captures which field to read, not its value, so one table entry serves whatever identity each
  // call carries.
  return [field](const Call& call) -> Result<Json> { return Json(call.identity.*field); };
}

const std::map<std::string, Operation>& operations() {
  // Built on the first call and shared afterwards; the entries hold no App or window, so they do
  // not depend on who called first.
  static const std::map<std::string, Operation> table = {
      {"plugin:event|listen", listen},
      {"plugin:event|unlisten", unlisten},
      {"plugin:event|emit", emit},
      {"plugin:event|emit_to", emit_to},
      {"plugin:app|name", identity_field(&AppIdentity::product_name)},
      {"plugin:app|version", identity_field(&AppIdentity::version)},
      {"plugin:app|identifier", identity_field(&AppIdentity::identifier)},
      {"plugin:window|title", window_query(&Window::title)},
      {"plugin:window|is_visible", window_query(&Window::is_visible)},
      {"plugin:window|is_minimized", window_query(&Window::is_minimized)},
      {"plugin:window|is_maximized", window_query(&Window::is_maximized)},
      {"plugin:window|is_focused", window_query(&Window::is_focused)},
      {"plugin:window|inner_size", window_query(&Window::inner_size)},
      {"plugin:window|outer_size", window_query(&Window::outer_size)},
      {"plugin:window|inner_position", window_query(&Window::inner_position)},
      {"plugin:window|outer_position", window_query(&Window::outer_position)},
      {"plugin:window|scale_factor", window_query(&Window::scale_factor)},
  };
  return table;
}

}  // namespace

std::optional<Result<Json>> run_shell_operation(App& app, const AppIdentity& identity,
                                                const std::string& identifier,
                                                const std::string& caller, const Json& args) {
  const auto& table = operations();
  auto found = table.find(identifier);
  if (found == table.end()) return std::nullopt;
  return found->second(Call{app, identity, identifier, caller, args});
}

}  // namespace querrin
