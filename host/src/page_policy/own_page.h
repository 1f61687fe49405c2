#pragma once
// Window "main" shows the client and nothing else. A file or link dropped onto the window, or a
// script that sets `location` to a server address, would otherwise replace the client with a page
// that has no bridge and no way back; these rules keep the page on the program's own origin.
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace querrin {

// Whether the address lies on the program's own origin (kAppOrigin), e.g. "querrin://localhost/x".
bool is_own_page_address(std::string_view uri);

// Whether the navigation may go on. Requests: the own origin, object URLs the page made itself (its
// downloads), and documents that the page writes itself (about: and data:), which its frames use.
// The main frame's response: the own origin and its object URLs only, so a document the page wrote
// never replaces the client either.
bool page_navigation_allowed(const PageNavigation& navigation);

// page_navigation_allowed, and a refusal is reported on standard output by the address's scheme
// alone: the address itself may carry the access token.
bool decide_page_navigation(Shell& shell, const PageNavigation& navigation);

// The address a window opens for its start page (WindowSettings::url, relative to the own origin).
// The start page "index.html" opens at "/", where the front end's router starts.
std::string start_page_address(std::string_view start_page);

}  // namespace querrin
