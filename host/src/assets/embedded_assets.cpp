/*
 * Looks assets up by binary search, which is correct only while the table is sorted by key in byte
 * order.
 */
#include "assets/embedded_assets.h"

#include <algorithm>

namespace querrin {

const EmbeddedAsset* find_embedded_asset(std::string_view key) {
  const auto table = embedded_assets();
  auto found =
      std::lower_bound(table.begin(), table.end(), key,
                       [](const EmbeddedAsset& a, std::string_view k) { return a.key < k; });
  // The search yields the first key not less than the one asked for, so "/a" may land on "/b";
  // only equality counts as found.
  if (found == table.end() || found->key != key) return nullptr;
  return &*found;
}

}  // namespace querrin
