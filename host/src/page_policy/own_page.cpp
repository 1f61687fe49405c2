#include "page_policy/own_page.h"

#include "shell/page_call.h"

namespace querrin {
namespace {

constexpr std::string_view kIndexPage = "index.html";
constexpr std::string_view kObjectUrlScheme = "blob:";

bool is_own_object_url(std::string_view uri) {
  // An object URL names the origin that created it: "blob:querrin://localhost/<id>".
  return uri.starts_with(kObjectUrlScheme) &&
         is_own_page_address(uri.substr(kObjectUrlScheme.size()));
}

// A document the page writes itself (a frame's srcdoc or blank document, a data: address).
bool is_written_by_the_page(std::string_view uri) {
  return uri.starts_with("about:") || uri.starts_with("data:");
}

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

bool page_navigation_allowed(const PageNavigation& navigation) {
  const std::string_view uri = navigation.uri;
  if (is_own_page_address(uri) || is_own_object_url(uri)) return true;
  return !navigation.main_frame_response && is_written_by_the_page(uri);
}

bool decide_page_navigation(Shell& shell, const PageNavigation& navigation) {
  if (page_navigation_allowed(navigation)) return true;
  const std::string_view uri = navigation.uri;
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
