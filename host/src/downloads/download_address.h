#pragma once
// What a pop-up's address says about it. The client opens a server file for download at an address
// that carries the access token in its query; such a window must never show the file as a page,
// where the file's own script could read the token from its address.
#include <string>
#include <string_view>

namespace querrin {

// Whether the address's query holds an "Authorization" parameter (the name compared without case
// and after percent-decoding).
bool carries_access_token(std::string_view uri);

// The last segment of the address's path, percent-decoded: the file's name as the address gives
// it (query and fragment left out, so the token never becomes part of a name).
std::string file_name_of_address(std::string_view uri);

}  // namespace querrin
