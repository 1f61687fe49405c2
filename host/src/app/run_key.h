#pragma once
// A fresh random key per run, by which the bridge recognises calls from its own start-up script.
#include <string>

namespace querrin {

// 64 hexadecimal digits (256 random bits).
std::string make_run_key();

}  // namespace querrin
