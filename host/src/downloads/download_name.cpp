#include "downloads/download_name.h"

#include "config/utf8.h"

namespace querrin {
namespace {

// A longer tail after the last dot, or one with a blank in it, is part of the name ("notes v1.2
// final"), not a type.
constexpr std::size_t kMaxExtensionBytes = 16;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view last_part(std::string_view name) {
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Control characters (C0, DEL and C1) become "_"; the text is valid UTF-8 here.
std::string replace_controls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out += '_';
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += '_';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The longest prefix of valid UTF-8 `text` that fits `bytes` and ends on a character boundary.
std::string cut_to(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

DownloadName fitted(DownloadName name, std::size_t suffix_bytes, std::size_t max_bytes) {
  if (name.extension.size() + suffix_bytes >= max_bytes) name.extension.clear();
  name.stem = cut_to(name.stem, max_bytes - suffix_bytes - name.extension.size());
  return name;
}

}  // namespace

DownloadName usable_download_name(std::string_view suggested, std::size_t max_bytes) {
  const std::string clean = replace_controls(decode_utf8_lossy(last_part(suggested)));
  std::string_view name = trim_blanks(clean);

  DownloadName parts;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot + 1 < name.size() &&
      name.size() - dot <= kMaxExtensionBytes &&
      name.substr(dot).find_first_of(" \t") == std::string_view::npos) {
    parts.extension = std::string(name.substr(dot));
    name = name.substr(0, dot);
  }
  while (!name.empty() && (name.front() == '.' || is_blank(name.front()))) name.remove_prefix(1);
  const bool only_dots = name.find_first_not_of('.') == std::string_view::npos;
  parts.stem = only_dots ? std::string(kFallbackDownloadStem) : std::string(name);
  return fitted(std::move(parts), 0, max_bytes);
}

std::string numbered_download_name(const DownloadName& name, unsigned n, std::size_t max_bytes) {
  const std::string suffix = n == 0 ? "" : " (" + std::to_string(n) + ")";
  const DownloadName fit = fitted(name, suffix.size(), max_bytes);
  return fit.stem + suffix + fit.extension;
}

}  // namespace querrin
