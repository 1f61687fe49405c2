#include "page_policy/own_page.h"

#include "shell/page_call.h"

namespace querrin {
namespace {

constexpr std::string_view kIndexPage = "index.html";
constexpr std::string_view kObjectUrlScheme = "blob:";
// The documents of a frame the page creates (the sandboxed markup preview).
constexpr std::string_view kFrameDocument = "about:srcdoc";

}  // namespace

bool is_own_page_address(std::string_view uri) {
  const std::string_view origin = kAppOrigin;
  if (!uri.starts_with(origin)) return false;
  // The origin must end where the address's authority ends: "querrin://localhost.example/" or
  // "querrin://localhost:8080/" or "querrin://localhost@host/" are other places.
  if (uri.size() == origin.size()) return true;
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

bool page_navigation_allowed(std::string_view uri) {
  if (is_own_page_address(uri) || uri == kFrameDocument) return true;
  // An object URL names the origin that created it: "blob:querrin://localhost/<id>".
  return uri.starts_with(kObjectUrlScheme) &&
         is_own_page_address(uri.substr(kObjectUrlScheme.size()));
}

bool decide_page_navigation(Shell& shell, std::string_view uri) {
  if (page_navigation_allowed(uri)) return true;
  std::string_view scheme = uri.substr(0, uri.find(':'));
  const bool plain =
      !scheme.empty() && scheme.size() < uri.size() &&
      scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+.-") == std::string_view::npos;
  if (!plain) scheme = "unknown";
  shell.print_out("Kept the window on the client: refused a navigation to a " +
                  std::string(scheme) + " address");
  return false;
}

std::string start_page_address(std::string_view start_page) {
  while (start_page.starts_with('/')) start_page.remove_prefix(1);
  std::string address = std::string(kAppOrigin) + "/";
  if (start_page != kIndexPage) address += start_page;
  return address;
}

}  // namespace querrin
