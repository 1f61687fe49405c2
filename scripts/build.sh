#!/usr/bin/env bash
# Builds the front end into static/ and the host (which embeds static/) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd web && npx vue-tsc --noEmit && npx vite build --logLevel warn)
build_type=${BUILD_TYPE:-Release}
# The test build (RelWithDebInfo) keeps line tables only: backtraces still name functions, files and
# lines, while full variable info made each compile a third dearer (1131 CPU s for the whole build).
cmake -S host -B build -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -Wno-dev >/dev/null
cmake --build build -j"$(nproc)"
