#pragma once
// The front end packed into the program at build time: each file's bytes, Brotli-compressed, under
// its path ("/index.html", "/assets/..."). Generated from the static folder by tools/embed_assets.
#include <cstddef>
#include <span>
#include <string_view>

namespace querrin {

struct EmbeddedAsset {
  std::string_view key;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t original_size;
};

// All entries, sorted by key (byte order), keys unique.
std::span<const EmbeddedAsset> embedded_assets();

// The entry with exactly this key, or nullptr.
const EmbeddedAsset* find_embedded_asset(std::string_view key);

}  // namespace querrin
