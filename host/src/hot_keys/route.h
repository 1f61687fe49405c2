#pragma once
// What a hot key item tells the page: the route taken from its `param`, and for a folder the
// search parameters the file search reads from the page address.
#include <string>
#include <string_view>

namespace querrin {

// `param` from the first "/" at or after the first "localhost" (case matters), query and fragment
// included; "/" when there is no such "/".
std::string extract_route(std::string_view param);

// Base64 (standard alphabet, padded) of the compact JSON object {"path": folder}, with every "/"
// of the folder turned into "\".
std::string folder_search_params(std::string_view folder);

std::string base64_encode(std::string_view bytes);

}  // namespace querrin
