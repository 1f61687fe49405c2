#pragma once
// The JSON value type shared by the bridge, event payloads and configuration reading.
#include <nlohmann/json.hpp>

namespace querrin {
using Json = nlohmann::json;
}
