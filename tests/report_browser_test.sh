#!/usr/bin/env bash
# The HTML report in a real browser: the sample reports written by
# report_samples (a normal run in both languages, screened items and extreme
# subjects, a no-estimate run in both languages, 200 items, 1000 items with
# 65535 subjects, 30 and 252 items, a data file name that needs escaping, eRm's
# pcmdat by the partial credit model, 40 items of five categories and a
# rating scale, 40 items in three groups and 12 in two with the section on
# differential item functioning) are loaded in headless
# Chromium and checked by report_page_checks.sh: no console message, one item
# marker per item and histogram bars that add up to the subjects (numbers from
# the sample's manifest), a cell of category curves per item for ordered categories, a mark per
# item and group with an estimate in the section on differential item
# functioning, a map that uses its width, HTML and XML that parse, a screenshot that is not
# blank, a PDF print. A page with an inline script and a blank page are
# loaded first, to prove that a console message and a blank screenshot are
# caught.
#
# Usage: report_browser_test.sh [path/to/prox]
#   The program path is only used to find report_samples beside it (or set
#   REPORT_SAMPLES). Exit 77 (skipped) when no Chromium is installed.
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
TOOLS="$HERE/../tools"
if ! "$TOOLS/headless_chromium.sh" --find >/dev/null; then
  echo "SKIPPED: no Chromium (install chromium-headless-shell)"
  exit 77
fi
if [ -z "${REPORT_SAMPLES:-}" ]; then
  [ $# -ge 1 ] || { echo "usage: $0 path/to/prox" >&2; exit 2; }
  REPORT_SAMPLES="$(cd "$(dirname "$1")" && pwd)/report_samples"
fi
[ -x "$REPORT_SAMPLES" ] || { echo "not a program: $REPORT_SAMPLES" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/prox-report.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$HERE/report_page_checks.sh"
check_harness

"$REPORT_SAMPLES" "$WORK" || { echo "FAIL: report_samples"; exit 1; }
while IFS=$'\t' read -r name items subjects charts difmarks; do
  CASE=$name
  before=$FAILURES
  check_page "$WORK/$name.html" "$items" "$subjects" "$charts" "$difmarks"
  [ "$FAILURES" -eq "$before" ] &&
    echo "ok [$CASE]: $items items, $subjects subjects, $ROWS rows, map ${MAP_SPAN:--}%"
done <"$WORK/manifest.tsv"

if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES failure(s)"
  exit 1
fi
echo "all reports rendered"
