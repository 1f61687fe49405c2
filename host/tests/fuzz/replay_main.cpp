// Replays the fuzz target over a seed corpus, as a normal test: every seed whole, every prefix of
// it, and every seed with each byte replaced by a few troublesome ones.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const std::string replacements = std::string("\"\\{}[],:0-.e\n", 13) + '\0' + "\xFF\xC3";
  std::size_t seeds = 0, inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++seeds;
    for (std::size_t length = 0; length <= seed.size(); ++length, ++inputs) {
      run(seed.substr(0, length));
    }
    for (std::size_t at = 0; at < seed.size(); ++at) {
      for (char replacement : replacements) {
        std::string mutated = seed;
        mutated[at] = replacement;
        run(mutated);
        ++inputs;
      }
    }
  }
  if (seeds == 0) {
    std::fprintf(stderr, "no seeds in %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu inputs from %zu seeds read without a fault\n", inputs, seeds);
  return 0;
}
