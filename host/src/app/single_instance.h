#pragma once
// One running program per data folder: the id that stands for a folder, and a start's claim of it.
// A second start on the folder brings the first one's window forward and ends; its hot keys and
// tray icon stay the first one's. Another data folder is another instance.
#include <functional>
#include <optional>
#include <string>

#include "shell/shell.h"

namespace querrin {

// The program's identifier, ".profile_" and 16 hex digits of the 64-bit FNV-1a hash of the folder's
// path. A name the session bus accepts (the added element starts with a letter and holds only
// letters, digits and "_", whatever the path holds), equal for equal paths in every build and run.
std::string instance_id_for(const std::string& app_identifier, const std::string& data_folder);

// Claims the instance of this user's data folder. Answers the exit code to end with at once when
// another process is the one, answering or not, or the data folder cannot be used (one line says
// what happened), or nothing when this process goes on: it claimed the folder, or there is no
// session bus to claim it on (one line says why).
std::optional<int> claim_own_instance(Shell& shell, const std::string& app_identifier,
                                      std::function<void()> on_later_start);

}  // namespace querrin
