#include "shell/gtk/script_heap.h"

#include <glib.h>

#include <cstring>

namespace querrin::gtk {
namespace {

// On machines with at least this much memory (MiB; 16384 unless set) the engine lets its heap
// grow much further between full collections.
constexpr const char* kLargeMachineVariable = "JSC_aggressiveHeapThresholdInMB";
// About 1 TB, more than any machine the program runs on: every one gets the ordinary growth.
constexpr const char* kNoMachineIsLarge = "1000000";

bool set_here = false;

}  // namespace

void bound_script_heap_growth() {
  // On a machine of 24 GB, through a session of previews, the heap went on with young-generation
  // collections alone from about 40 to over 100 MB, once 257 MB, while the page held about 35 MB;
  // the web process swung by 200 MB from one quiet moment to the next. With the ordinary growth a
  // full collection came every few young ones, and through 200 cycles the heap stayed under 150 MB
  // at the same cost per collection. (No generations at all kept it there too, at three times the
  // pauses.)
  if (g_getenv(kLargeMachineVariable) != nullptr) return;
  g_setenv(kLargeMachineVariable, kNoMachineIsLarge, TRUE);
  set_here = true;
}

const char* engine_only_variable() {
  const char* value = g_getenv(kLargeMachineVariable);
  const bool ours = set_here && value != nullptr && std::strcmp(value, kNoMachineIsLarge) == 0;
  return ours ? kLargeMachineVariable : nullptr;
}

}  // namespace querrin::gtk
