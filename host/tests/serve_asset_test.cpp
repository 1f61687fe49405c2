// The serving rule over a small table, and the embedded table against the folder it was built from.
#include "assets/serve_asset.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace querrin {
namespace {

std::vector<unsigned char> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // Goes in as the room in the buffer and comes back as the number of bytes written, to which the
  // buffer is then cut.
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const unsigned char*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// A table like the embedded one, with one entry that does not decompress.
class TestTable {
 public:
  // Without the index the table lacks the page that unknown paths fall back to, which is the one
  // way these tests reach the error answer.
  explicit TestTable(const std::map<std::string, std::string>& files, bool with_index = true) {
    for (const auto& [key, text] : files) {
      if (key == "/index.html" && !with_index) continue;
      storage_[key] = compress(text);
      sizes_[key] = text.size();
    }
    // Four bytes that are no Brotli stream, with a claimed size of 10. The entry is found by its
    // key, so the failure comes at decompression and not at the lookup.
    storage_["/broken.js"] = {1, 2, 3, 4};
    sizes_["/broken.js"] = 10;
    // A second pass, once storage_ is complete: the entries take raw pointers into its vectors, so
    // those vectors must not change afterwards.
    for (const auto& [key, data] : storage_) {
      entries_[key] = EmbeddedAsset{key, data.data(), data.size(), sizes_[key]};
    }
  }

  // Runs the real serving rule with a lookup in this table in place of the embedded one. A null
  // pointer tells the rule that there is no such key.
  AssetResponse serve(std::string_view path) const {
    return serve_asset(path, [this](std::string_view key) -> const EmbeddedAsset* {
      // The map is keyed by std::string and has no lookup by view, hence the copy.
      auto found = entries_.find(std::string(key));
      return found == entries_.end() ? nullptr : &found->second;
    });
  }

 private:
  std::map<std::string, std::vector<unsigned char>> storage_;
  std::map<std::string, std::size_t> sizes_;
  std::map<std::string, EmbeddedAsset> entries_;
};

// All contents differ, so comparing the body is enough to tell which entry was served.
const std::map<std::string, std::string> kFiles = {
    {"/index.html", "<!doctype html><div id=app></div>"},
    {"/querrin.svg", "<svg/>"},
    {"/assets/index.abc.js", "console.log(1)"},
    {"/assets/index.abc.css", "body{}"},
    {"/assets/async/SearchView.d1e2.js", "export default 1"},
    {"/assets/vendor.js.LICENSE.txt", "MIT"},
    {"/assets/data.bin", "\x01\x02"},
    {"/docs.html", "<p>docs</p>"},
    {"/guide/index.html", "<p>guide</p>"},
    {"/with space.js", "s"},
    {"/empty.txt", ""},
};

TEST(ServeAsset, AnswersEachRequestPathWithTheRightFileAndType) {
  struct Case {
    std::string path;
    std::string served;  // key whose content is expected
    std::string type;
  };
  // A query or fragment is dropped before the lookup: "/assets/index.abc.js?v=2" gives the script,
  // while "/search?q=abc&x=1" becomes "/search", names no file and gives the page. The type
  // follows the file that is served and not the path asked for, so a missing ".js" comes back as
  // "text/html".
  const std::vector<Case> cases = {
      {"", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/search?q=abc&x=1", "/index.html", "text/html"},
      {"/settings/", "/index.html", "text/html"},
      {"/content-search#top", "/index.html", "text/html"},
      {"/querrin.svg", "/querrin.svg", "image/svg+xml"},
      {"/assets/index.abc.js", "/assets/index.abc.js", "text/javascript"},
      {"/assets/index.abc.js?v=2", "/assets/index.abc.js", "text/javascript"},
      {"/assets/index.abc.css", "/assets/index.abc.css", "text/css"},
      {"/assets/async/SearchView.d1e2.js", "/assets/async/SearchView.d1e2.js", "text/javascript"},
      {"/assets/vendor.js.LICENSE.txt", "/assets/vendor.js.LICENSE.txt", "text/plain"},
      {"/assets/data.bin", "/assets/data.bin", "application/octet-stream"},
      {"/empty.txt", "/empty.txt", "text/plain"},
      // Percent-escapes find the same entry as the decoded path.
      {"/assets/async/Search%56iew.d1e2.js", "/assets/async/SearchView.d1e2.js", "text/javascript"},
      {"/with%20space.js", "/with space.js", "text/javascript"},
      // ".html" and "/index.html" are tried before the page.
      {"/docs", "/docs.html", "text/html"},
      {"/guide/", "/guide/index.html", "text/html"},
      // A path naming no file, a mistyped chunk, an entry that does not decompress: the page, as
      // HTML.
      {"/assets/async/Missing.0000.js", "/index.html", "text/html"},
      {"/assets/index.abc.css.map", "/index.html", "text/html"},
      {"/broken.js", "/index.html", "text/html"},
      {"/INDEX.HTML", "/index.html", "text/html"},
      {"/bad%zzescape", "/index.html", "text/html"},
  };
  TestTable table(kFiles);
  for (const Case& c : cases) {
    AssetResponse response = table.serve(c.path);
    // Falling back to the page is a normal answer with status 200, also for a missing script.
    EXPECT_EQ(response.status, 200) << c.path;
    EXPECT_EQ(response.content_type, c.type) << c.path;
    EXPECT_EQ(response.body, bytes_of(kFiles.at(c.served))) << c.path;
  }
}

TEST(ServeAsset, AnswersAnErrorWhenEvenThePageIsMissing) {
  TestTable table(kFiles, /*with_index=*/false);
  AssetResponse response = table.serve("/nothing");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
  EXPECT_FALSE(response.body.empty());
  // The missing page matters only to paths that need the fallback; a file that is found is still
  // served.
  EXPECT_EQ(table.serve("/querrin.svg").status, 200);
}

// The build embedded QUERRIN_STATIC_DIR; every file of it must come back unchanged at its key.
TEST(EmbeddedAssets, ServeEveryFileOfTheBuiltFrontEndByteForByte) {
  namespace fs = std::filesystem;
  const fs::path root = QUERRIN_STATIC_DIR;
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // Keys are paths relative to the folder, with a leading slash and forward slashes:
    // "assets/a.js" under the root becomes "/assets/a.js".
    std::string key = "/";
    key += fs::relative(item.path(), root).generic_string();
    std::ifstream in(item.path(), std::ios::binary);
    const std::vector<unsigned char> expected{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
    const EmbeddedAsset* entry = find_embedded_asset(key);
    ASSERT_NE(entry, nullptr) << key;
    // Compression may add at most 16 bytes to a file, which leaves room for empty files and for
    // data that does not shrink.
    EXPECT_LE(entry->compressed_size, expected.size() + 16) << key;
    // Without a lookup argument the embedded table is used, and the key itself serves as the
    // request path.
    AssetResponse response = serve_asset(key);
    EXPECT_EQ(response.status, 200) << key;
    // A plain truth check, because EXPECT_EQ would print the bytes of both sides when they differ.
    EXPECT_TRUE(response.body == expected) << key << " differs";
  }
  // With an empty folder the loop would check nothing and the test would still pass.
  EXPECT_GT(files, 0u);
  // Each file was found above, so equal counts mean that the table holds no entry without a file.
  EXPECT_EQ(embedded_assets().size(), files);
}

}  // namespace
}  // namespace querrin
