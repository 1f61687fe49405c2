#include "app/run_key.h"

#include <random>

namespace querrin {

std::string make_run_key() {
  std::random_device device;  // the system's random source, not a seeded generator
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key;
  key.reserve(64);
  while (key.size() < 64) {
    unsigned int bits = device();
    for (int i = 0; i < 8; ++i, bits >>= 4) key += kDigits[bits & 0xf];
  }
  return key;
}

}  // namespace querrin
