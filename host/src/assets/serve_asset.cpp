/*
 * Turns a request path into a list of candidate keys, and answers with the first one that is in
 * the table and decompresses in full. The last candidate is the front page, so an unknown path
 * still gets a page, and an error is left for when that page fails too.
 */
#include "assets/serve_asset.h"

#include <brotli/decode.h>

#include <array>
#include <string>
#include <utility>

#include "assets/percent_decode.h"

namespace querrin {
namespace {

constexpr std::string_view kIndex = "/index.html";

// Drops the query and fragment and one trailing "/", then decodes percent-escapes. Escapes that are
// not two hex digits stay as written.
std::string normalize(std::string_view path) {
  // The cut comes before decoding, so an escaped "%3F" stays part of the path. "/search/?x"
  // becomes "/search/" and then "/search", while "/" becomes empty and so the index page.
  path = path.substr(0, path.find_first_of("?#"));
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::string decoded = percent_decode(path);
  return decoded.empty() ? std::string(kIndex) : decoded;
}

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes = {{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
  }};
  const std::size_t slash = key.rfind('/');
  const std::size_t dot = key.rfind('.');
  // A dot before the last slash belongs to a folder name: "/v1.2/settings" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "text/html";  // the bare origin or a route path
  }
  for (const auto& [extension, type] : kTypes) {
    // Compares everything from the last dot on, so ".json" is not taken for ".js".
    if (key.substr(dot) == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace

std::optional<std::vector<unsigned char>> decompress_asset(const EmbeddedAsset& asset) {
  std::vector<unsigned char> out(asset.original_size);
  // Holds the buffer's capacity going in and the number of bytes written coming out. An entry that
  // yields fewer bytes than recorded is refused below, like one that fails to decode.
  std::size_t size = out.size();
  const auto status =
      BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &size, out.data());
  if (status != BROTLI_DECODER_RESULT_SUCCESS || size != asset.original_size) return std::nullopt;
  return out;
}

AssetResponse serve_asset(std::string_view request_path,
                          const std::function<const EmbeddedAsset*(std::string_view)>& find) {
  const std::string path = normalize(request_path);
  // The order sets the precedence: "/settings" tries "/settings", "/settings.html",
  // "/settings/index.html" and then "/index.html".
  const std::array<std::string, 4> candidates = {path, path + ".html", path + "/index.html",
                                                 std::string(kIndex)};
  for (const std::string& key : candidates) {
    const EmbeddedAsset* asset = find(key);
    if (!asset) continue;
    auto bytes = decompress_asset(*asset);
    // A damaged entry is passed over like a missing one, so the next candidate gets its turn.
    if (!bytes) continue;
    // Labelled by the file actually served, so the fallback page is never sent as script.
    return {200, std::string(content_type_for(key)), std::move(*bytes)};
  }
  const std::string message = "asset not found: " + std::string(kIndex);
  return {500, "text/plain", {message.begin(), message.end()}};
}

AssetResponse serve_asset(std::string_view request_path) {
  return serve_asset(request_path, find_embedded_asset);
}

}  // namespace querrin
