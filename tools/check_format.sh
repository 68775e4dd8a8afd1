#!/usr/bin/env bash
# Checks that the C++ files of src/, tests/, fuzz/ and bench/ are as
# clang-format (style in .clang-format) would write them; names each file that
# is not and exits 1. With --fix, formats them in place instead.
#
# Usage: tools/check_format.sh [--fix]
# CLANG_FORMAT names the formatter (default clang-format-14).
set -u
cd "$(dirname "$0")/.." || exit 2
FORMAT=${CLANG_FORMAT:-clang-format-14}
command -v "$FORMAT" >/dev/null || { echo "$FORMAT not found" >&2; exit 2; }

mapfile -t files < <(find src tests fuzz bench -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "${1:-}" = --fix ]; then
  exec "$FORMAT" -i "${files[@]}"
fi

changed=0
for file in "${files[@]}"; do
  if ! "$FORMAT" --dry-run -Werror "$file" 2>/dev/null; then
    echo "not formatted: $file (see: $FORMAT $file | diff $file -)"
    changed=$((changed + 1))
  fi
done
if [ $changed -gt 0 ]; then
  echo "$changed of ${#files[@]} files differ from clang-format; 'make format' rewrites them"
  exit 1
fi
echo "all ${#files[@]} files formatted"
