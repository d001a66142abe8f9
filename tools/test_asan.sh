#!/usr/bin/env bash
# Builds the "asan" preset (AddressSanitizer and UBSan, asserts on) and runs the whole suite
# under it. Any sanitizer report fails the run. Leaks whose stack passes only through software GL
# and X (Mesa's llvmpipe, libX11, the EGL loader) are suppressed by tools/lsan.supp; any other leak
# fails as it should.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh asan
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=0:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
ctest --preset asan
