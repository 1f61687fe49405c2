#pragma once
// Answers the web view's requests to the program's own origin from the embedded assets. Route paths
// of the front end ("/search?x", "/settings/") and paths naming no file answer the page itself.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "assets/embedded_assets.h"
#include "shell/asset_response.h"

namespace querrin {

// `request_path` is the path of the request as sent, possibly with query, fragment and escapes.
AssetResponse serve_asset(std::string_view request_path);

// Same rule over any table; the program's table is the embedded one.
AssetResponse serve_asset(std::string_view request_path,
                          const std::function<const EmbeddedAsset*(std::string_view)>& find);

// The decompressed bytes of an entry, or nothing when the entry does not decompress to its size.
std::optional<std::vector<unsigned char>> decompress_asset(const EmbeddedAsset& asset);

}  // namespace querrin
