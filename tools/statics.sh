#!/usr/bin/env bash
# Lists the engine's process-wide mutable state: what outlives a World. Everything else a system
# keeps belongs to the world (docs/ARCHITECTURE.md, "One engine, one world", says what stays and
# why). Run from the repo's root.
#
#   tools/statics.sh          search src/platform for static variables at any scope and for
#                             variables at namespace scope, less constants and declarations
#   tools/statics.sh --built  list the writable objects with static storage in the built engine
#                             libraries of build/check (catches any the search misses)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--built" ]; then
  for f in build/check/src/libkv_*.a; do
    [ "$f" = build/check/src/libkv_game.a ] && continue
    nm -C --defined-only "$f" 2>/dev/null | grep -E '^[0-9a-f]+ [bBdDuV] ' |
      awk -v lib="$(basename "$f" .a)" '{ $1 = ""; print lib $0 }'
  done | grep -vE '^\S+ \S (typeinfo|vtable|guard variable|DW\.ref|std::|nlohmann::|btQuaternion::)' |
    sed -E 's/(current_state|state_index)<.*>\(\)/\1<T>()/' | sort -u
  exit 0
fi

grep -rnE --include='*.h' --include='*.cpp' \
  -e '^\s*static\s+(inline\s+)?(thread_local\s+)?[^=;{]*[^)]\s*(=[^;]*|\{[^}]*\}|\(&[^)]*\))?;' \
  -e '^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]\**[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])*\s*(=[^;]*|\{[^}]*\})?;' \
  src/platform |
  grep -vE ':[0-9]+:\s*(static\s+)?(inline\s+)?(constexpr|const|using|return|typedef|extern const)\b' |
  grep -vE ':[0-9]+:(class|struct|enum|union|namespace)\s' |
  grep -vE ':[0-9]+:\s*static\s.*\s[*&]?\w+\(([^&].*)?\)\s*(const)?\s*(;|\{.*)$' |
  grep -vE ':[0-9]+:(uniform|in|out|flat|layout|precision)\s' || true  # GLSL in shader strings
