#!/usr/bin/env bash
# Runs headless Chromium on a page with a fresh, throw-away profile and the
# network-quiet flags, passing the remaining arguments through, e.g.
#   tools/headless_chromium.sh --dump-dom page.html
#   tools/headless_chromium.sh --screenshot=out.png --window-size=1000,1400 page.html
# The last argument is the page: a path (made absolute, as a file: URL) or a URL.
# Chromium's log goes to standard error; the page's console messages appear
# there as lines with "CONSOLE".
# Exit status: Chromium's, or 77 when no Chromium is installed.
# `headless_chromium.sh --find` prints the binary's path (exit 1: none).
set -u

# $CHROMIUM when set, else the first of Debian's names found on PATH.
find_chromium() {
  local name
  for name in ${CHROMIUM:-chromium-headless-shell chromium}; do
    if command -v "$name" >/dev/null 2>&1; then
      command -v "$name"
      return 0
    fi
  done
  return 1
}

if [ "${1:-}" = "--find" ]; then
  find_chromium
  exit $?
fi
[ $# -ge 1 ] || { echo "usage: $0 [CHROMIUM-ARGS...] PAGE" >&2; exit 2; }
CHROMIUM=$(find_chromium) || { echo "no Chromium found" >&2; exit 77; }

args=("$@")
page=${args[$#-1]}
unset 'args[$#-1]'
case "$page" in
  *://*) url=$page ;;
  *) url="file://$(cd "$(dirname "$page")" && pwd)/$(basename "$page")" ;;
esac

PROFILE=$(mktemp -d "${TMPDIR:-/tmp}/prox-chromium.XXXXXX")
trap 'rm -rf "$PROFILE"' EXIT
flags=(--headless --disable-gpu --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$PROFILE"
       --enable-logging=stderr --v=0 --hide-scrollbars)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)

timeout 120 "$CHROMIUM" "${flags[@]}" "${args[@]}" "$url"
