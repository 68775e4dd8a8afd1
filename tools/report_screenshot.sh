#!/usr/bin/env bash
# Takes a PNG screenshot of an HTML report in headless Chromium, as the
# browser test does.
#
# Usage: tools/report_screenshot.sh REPORT.html OUT.png [WIDTH,HEIGHT]
#   WIDTH,HEIGHT is the window in CSS pixels (default 1040,1500); the picture
#   is the top of the page at that size.
# Exit status: 0 when the PNG was written, 77 when no Chromium is installed,
# 1 otherwise.
set -u
[ $# -ge 2 ] && [ $# -le 3 ] || {
  echo "usage: $0 REPORT.html OUT.png [WIDTH,HEIGHT]" >&2
  exit 2
}
HERE=$(cd "$(dirname "$0")" && pwd)
html=$1
png=$2
size=${3:-1040,1500}
[ -f "$html" ] || { echo "no such report: $html" >&2; exit 1; }
case "$png" in
  /*) ;;
  *) png="$PWD/$png" ;;
esac
rm -f "$png"
"$HERE/headless_chromium.sh" --screenshot="$png" --window-size="$size" \
  --default-background-color=ffffffff "$html" >/dev/null 2>"$png.log"
status=$?
if [ "$status" -eq 77 ]; then
  rm -f "$png.log"
  echo "no Chromium found" >&2
  exit 77
fi
if [ "$status" -ne 0 ] || [ ! -s "$png" ]; then
  echo "screenshot failed (status $status):" >&2
  cat "$png.log" >&2
  rm -f "$png.log"
  exit 1
fi
rm -f "$png.log"
echo "$png"
