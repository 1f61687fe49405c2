#pragma once
// The operations of the shell that the page may invoke through the bridge: the default sets of the
// core families, granted to window "main" only.
#include <span>
#include <string_view>

namespace querrin {

// Every allowed identifier ("plugin:<family>|<operation>"), in family order.
std::span<const std::string_view> allowed_operations();

// Whether a page in the window with this label may invoke the operation.
bool is_operation_allowed(std::string_view identifier, std::string_view window_label);

}  // namespace querrin
