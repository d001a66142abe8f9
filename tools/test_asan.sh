#!/usr/bin/env bash
# Builds the "asan" preset (AddressSanitizer and UBSan, asserts on) and runs the whole suite
# under it; any sanitizer report fails the run. Leak checks are on everywhere but in the suites
# labelled "gl": software GL's drivers leak, and they are unloaded before the leak report could
# name them, so no suppression can single them out. Those suites set their own ASAN_OPTIONS
# (cmake/Modules.cmake), so one ctest run takes both kinds and keeps both cores busy.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh asan
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ASAN_OPTIONS="abort_on_error=1:detect_leaks=1" ctest --preset asan -LE data
