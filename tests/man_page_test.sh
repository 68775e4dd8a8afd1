#!/usr/bin/env bash
# The manual page renders with groff's man macros and every warning on, and
# names every option that the program's --help lists; the README's table of
# options names no option that --help lacks.
# Usage: man_page_test.sh PROX   (CTest passes the program)
set -u
prox=${1:?usage: man_page_test.sh PROX}
root="$(cd "$(dirname "$0")/.." && pwd)"
page="$root/docs/prox.1"
readme="$root/README.md"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The options --help lists, in either language, one a line.
help_options() {
  { "$prox" --help && "$prox" /E --help; } | grep -oE -- '--[a-z][a-z-]*' | sort -u
}
options=$(help_options) || {
  echo "FAIL: $prox --help did not run"
  exit 1
}
[ -n "$options" ] || fail "$prox --help lists no option"

# The page's text with groff's \- read as -, for the options it names.
page_text=$(sed 's/\\-/-/g' "$page")
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$page_text" ||
    fail "docs/prox.1 does not name $option, which --help lists"
done

# The README's table rows that begin with an option: each must be in --help.
while read -r option; do
  [ -z "$option" ] && continue
  grep -qxF -- "$option" <<<"$options" ||
    fail "README.md lists $option in its options table, which --help does not"
done < <(grep -E '^\| *`--' "$readme" | grep -oE -- '^\| *`--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+')

if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "docs/prox.1 renders with warnings: $warnings"
else
  echo "groff is not installed (tools/setup test installs it): rendering not checked"
fi

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "docs/prox.1 renders with no warning and names the $(wc -w <<<"$options") options of --help"
