#!/usr/bin/env bash
# Builds the front end into static/ and the host (which embeds static/) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd web && npx vue-tsc --noEmit && npx vite build --logLevel warn)
build_type=${BUILD_TYPE:-Release}
cmake -S host -B build -DCMAKE_BUILD_TYPE="$build_type" -Wno-dev >/dev/null
cmake --build build -j"$(nproc)"
