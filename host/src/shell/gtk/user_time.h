#pragma once
// The time stamp of the last user input that the program acted on (a hot key, a tray click). The
// window manager grants the focus only to a request carrying a recent user time.
#include <cstdint>

namespace querrin::gtk {

void note_user_time(std::uint32_t time);
// The noted time, else the time of the event GTK is handling now.
std::uint32_t last_user_time();

}  // namespace querrin::gtk
