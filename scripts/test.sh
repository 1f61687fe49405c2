#!/usr/bin/env bash
# Runs every suite (host unit and real-host tests, Vitest, browser tests) and ends with one
# summary line over all of them. Exit status is non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/.out/junit"
rm -rf "$out" && mkdir -p "$out"
status=0

run_suite() {
  local name=$1
  shift
  echo "=== $name"
  if ! "$@"; then
    echo "=== $name: FAILED"
    status=1
  fi
}

run_suite "host (ctest, under a virtual desktop)" \
  scripts/with-desktop.sh ctest --test-dir build --output-on-failure -j"$(nproc)" \
  --output-junit "$out/ctest.xml"

run_suite "front end (vitest)" \
  bash -c "cd web && npx vitest run --reporter=default --reporter=junit --outputFile.junit='$out/vitest.xml'"

if [ -f web/playwright.config.ts ]; then
  run_suite "browser (playwright)" \
    bash -c "cd web && PLAYWRIGHT_JUNIT_OUTPUT_NAME='$out/playwright.xml' npx playwright test --reporter=list,junit"
fi

node scripts/junit-summary.mjs "$out"/*.xml || status=1
exit $status
