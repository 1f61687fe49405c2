#pragma once
// The name under which a download is saved. The server or the page suggests one; what reaches the
// download folder is always a single plain file name the file system can take, and never one that
// could replace or hide a file there.
#include <cstddef>
#include <string>
#include <string_view>

namespace querrin {

// The stem a download gets when its suggested name leaves nothing usable ("", ".", "..", "/").
inline constexpr std::string_view kFallbackDownloadStem = "download";
// The file name limit of common Linux file systems, for folders that do not tell their own.
inline constexpr std::size_t kDefaultNameMaxBytes = 255;

struct DownloadName {
  std::string stem;
  std::string extension;  // with its dot (".txt"), or empty
};

// Makes the suggested name usable: only its last "/"-separated part counts (no path can lead out
// of the folder); ill-formed UTF-8 becomes U+FFFD and control characters "_"; surrounding blanks
// and the stem's leading dots go (no hidden files); a stem left empty becomes the fallback stem,
// the extension kept. The stem is cut on a character boundary so that the whole name fits
// `max_bytes`.
DownloadName usable_download_name(std::string_view suggested,
                                  std::size_t max_bytes = kDefaultNameMaxBytes);

// The name to try the n-th time when the earlier ones are taken: n = 0 the name itself, else
// "stem (n).ext", the stem cut further so that the whole still fits `max_bytes`.
std::string numbered_download_name(const DownloadName& name, unsigned n,
                                   std::size_t max_bytes = kDefaultNameMaxBytes);

}  // namespace querrin
