#pragma once
// How far the engine's JavaScript heap may grow between full collections. The engine reads the
// setting from the environment as each web process starts; programs the program itself starts
// must not get it.

namespace querrin::gtk {

// Sets the heap's growth to the engine's ordinary one, unless the user has chosen a growth of
// their own; must run before the first web process starts.
void bound_script_heap_growth();

// The variable bound_script_heap_growth set for the engine alone, or null where the environment
// holds the user's own value (or none).
const char* engine_only_variable();

}  // namespace querrin::gtk
