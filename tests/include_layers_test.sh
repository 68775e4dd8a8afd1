#!/usr/bin/env bash
# The folders of src/ stand in layers, and a file includes only from its own
# folder and the folders below it:
#
#   base      nothing
#   system    base
#   console   system, base
#   popup     console, system, base
#   patterns  system, base
#   estimate  patterns, base
#   report    estimate, patterns, system, base
#   driver    all of them
#
# Tests beside the sources may include the test helpers ("support/...") as
# well. Fails listing every include that runs upward or across.
#
# Usage: include_layers_test.sh [ignored]   (CTest passes the program's path)
set -u
src=$(cd "$(dirname "$0")/../src" && pwd)

declare -A allowed=(
  [base]="base"
  [system]="system base"
  [console]="console system base"
  [popup]="popup console system base"
  [patterns]="patterns system base"
  [estimate]="estimate patterns base"
  [report]="report estimate patterns system base"
  [driver]="driver popup console report estimate patterns system base"
)

bad=0
while IFS= read -r hit; do
  file=${hit%%:*}
  folder=${file#"$src"/}
  folder=${folder%%/*}
  target=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#include "([^/"]*)\/.*/\1/' <<< "$hit")
  if [[ ! -v allowed[$folder] ]]; then
    echo "a folder outside the layers: $folder ($file)"
    bad=1
    continue
  fi
  [[ $file == *_test.cpp && $target == support ]] && continue
  if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
    echo "$folder may not include $target: ${hit#"$src"/}"
    bad=1
  fi
done < <(grep -rnE '^[[:space:]]*#include "[^/"]+/' "$src")

# An include without a folder is not allowed either: every name is folder/file.
if grep -rnE '^[[:space:]]*#include "[^/"]+"' "$src"; then
  echo "includes above name no folder"
  bad=1
fi

[ "$bad" -eq 0 ] && echo "every include under src/ runs downward"
exit "$bad"
