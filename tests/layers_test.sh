#!/usr/bin/env bash
# The folders of src/ stand in layers and include only downward. Every
# `#include "folder/..."` of a file under src/ must name its own folder or one
# that its row of the table below allows. The test helpers of tests/support/
# ("support/...") are for tests: under src/ only the unit tests (*_test.cpp)
# may include them; tests/ and fuzz/ are not checked.
#
# Usage: layers_test.sh [anything]   (CTest passes the program; it is not used)
# Fails, naming file, line and include, on any include the table does not allow.
set -u

# folder      may include (besides itself; "*" is every folder of src/)
LAYERS='
base
texts         base
system        texts base
console       system texts base
popup         console system texts base
patterns      system texts base
estimate      patterns texts base
report        estimate patterns system texts base
driver        *
'

# Known violations: file and include, each printed as a warning that does
# not fail the test. The list is empty and is to stay so; an entry that no
# longer occurs fails the test until it is taken out.
KNOWN='
'

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT" || exit 2

declare -A allowed=()
while read -r folder below; do
  [ -n "$folder" ] && allowed[$folder]=" $below "
done <<<"$LAYERS"

declare -A known=()
while read -r file include; do
  [ -n "$file" ] && known["$file $include"]=1
done <<<"$KNOWN"

errors=0
declare -A seen=()

# verdict FILE FOLDER TARGET: empty when the include is allowed, else why not.
verdict() {
  local file=$1 folder=$2 target=$3
  [ "$target" = "$folder" ] && return
  if [ "$target" = support ]; then
    [[ $file == *_test.cpp ]] || echo "test helpers are for tests only"
    return
  fi
  [ -n "${allowed[$target]+x}" ] || { echo "no such layer: $target"; return; }
  case "${allowed[$folder]}" in
    *" * "* | *" $target "*) ;;
    *) echo "$folder may not include $target" ;;
  esac
}

for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${allowed[$folder]+x}" ]; then
    echo "FAIL: src/$folder is not in the layer table of $0"
    errors=$((errors + 1))
  fi
done

while IFS=: read -r file line text; do
  include=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
  [[ $include == */* ]] || continue
  folder=${file#src/}
  folder=${folder%%/*}
  [ -n "${allowed[$folder]+x}" ] || continue
  why=$(verdict "$file" "$folder" "${include%%/*}")
  [ -n "$why" ] || continue
  if [ -n "${known["$file $include"]+x}" ]; then
    seen["$file $include"]=1
    echo "warning: $file:$line: #include \"$include\" ($why; known, to be removed)"
  else
    echo "FAIL: $file:$line: #include \"$include\" ($why)"
    errors=$((errors + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src | sort)

for entry in "${!known[@]}"; do
  if [ -z "${seen[$entry]+x}" ]; then
    echo "FAIL: known violation no longer found, take it out of the list: $entry"
    errors=$((errors + 1))
  fi
done

if [ $errors -gt 0 ]; then
  echo "$errors include(s) against the layers"
  exit 1
fi
echo "includes follow the layers (${#seen[@]} known violation(s) left)"
