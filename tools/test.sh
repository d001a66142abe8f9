#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. It builds the "check" preset:
# optimised but without debug info, which compiles about a third faster than "release".
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh check
ctest --preset check
