#pragma once
// Whether the engine's GL here can only be a software rasteriser. Compositing drawn that way
// costs several cores and a web process that keeps growing; the engine's own painting without
// compositing costs neither.
#include <filesystem>

namespace querrin::gtk {

// True where the device folder `dev_dir` holds neither a GPU render node (dri/renderD*: Mesa
// falls back to its software rasteriser without one) nor NVIDIA's own driver (nvidiactl), or
// where `always_software` (Mesa's LIBGL_ALWAYS_SOFTWARE, null when unset) asks for software.
bool gl_renders_in_software(const std::filesystem::path& dev_dir, const char* always_software);

// The same for this machine: /dev and the environment, read once.
bool gl_renders_in_software();

}  // namespace querrin::gtk
