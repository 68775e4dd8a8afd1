#!/usr/bin/env bash
# The HTML report of real runs, in headless Chromium: the shipped example in
# both languages (and with records missing at the end of the file), a run
# with screened items and extreme subjects, no-estimate runs in both
# languages, 5 and 200 items generated, and the screened run by CML. Each report is checked by
# report_page_checks.sh: no console message, one item marker per item of the
# data file, histogram bars that add up to every subject read (the subjects
# set aside are the extreme scores; the records missing from the file are
# not drawn), HTML and XML that parse, a screenshot that is not blank. Besides: the page's language, data file and ISO date,
# the listing unchanged by the option, the report guarded like the other
# results files, and a report that cannot be written.
#
# Usage: report_run_test.sh PROX     Exit 77 (skipped) when no Chromium is installed.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
TOOLS="$HERE/../tools"
if ! "$TOOLS/headless_chromium.sh" --find >/dev/null; then
  echo "SKIPPED: no Chromium (install chromium-headless-shell)"
  exit 77
fi
PROX=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/prox-report-run.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$HERE/report_page_checks.sh"
cp "$HERE/../examples/esempio.dat" "$WORK/"
cd "$WORK" || exit 2

# generate FILE SUBJECTS ITEMS [SCREENED]: subjects answering by the Rasch
# model (abilities and difficulties spread evenly, Park-Miller draws, so the
# file is the same on every machine). SCREENED: item 1 right and the last
# item wrong for everyone, a few subjects right or wrong on everything, and
# some right on item 1 only or on all but the last.
generate() {
  awk -v n="$2" -v k="$3" -v screened="${4:-0}" 'BEGIN {
    seed = 12345
    for (i = 1; i <= n; ++i) {
      theta = -2.5 + 5 * (i - 0.5) / n
      line = 1000 + i
      for (j = 1; j <= k; ++j) {
        seed = (seed * 16807) % 2147483647
        p = 1 / (1 + exp((-2 + 4 * (j - 0.5) / k) - theta))
        x = seed / 2147483647 < p ? 1 : 0
        if (screened) {
          if (j == 1) x = 1
          if (j == k) x = 0
          if (i % 17 == 0) x = 0
          if (i % 19 == 0) x = 1
          if (i % 23 == 0) x = (j == 1)
          if (i % 29 == 0) x = (j != k)
        }
        line = line " " x
      }
      print line
    }
  }' >"$1"
}

# run NAME EXPECTED-EXIT ARGS...: a run writing NAME.html.
run() {
  local name=$1 want=$2
  shift 2
  CASE=$name
  "$PROX" "$@" --report "$name.html" --listing "$name.lis" </dev/null >"$name.out" 2>&1
  local code=$?
  [ "$code" -eq "$want" ] || fail "exit code $code, expected $want: $(tail -2 "$name.out")"
  [ -s "$name.html" ] || fail "no report"
}

# page NAME ITEMS SUBJECTS LANG: the browser's checks and the page's header.
page() {
  CASE=$1
  local before=$FAILURES
  check_page "$1.html" "$2" "$3"
  grep -q "<html lang=\"$4\">" "$1.html" || fail "not in language $4"
  grep -q -E '[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}' \
    "$1.html" || fail "no ISO date and time"
  [ "$FAILURES" -eq "$before" ] && echo "ok [$CASE]: $2 items, $3 subjects, $ROWS rows"
}

check_harness

generate screened.dat 300 12 1
generate items5.dat 120 5
generate items200.dat 1500 200
printf '1 1 1 0\n2 1 1 1\n3 1 1 0\n4 1 0 0\n5 0 0 0\n' >none.dat  # items 1 and 3 set aside

run esempio_en 0 /E --subjects 30 --items 8 --data esempio.dat
run esempio_it 0 --subjects 30 --items 8 --data esempio.dat
run missing_it 0 --subjects 33 --items 8 --data esempio.dat
run screened_en 0 /E --subjects 300 --items 12 --data screened.dat
run none_en 1 /E --subjects 5 --items 3 --data none.dat
run none_it 1 --subjects 5 --items 3 --data none.dat
run items5_it 0 --subjects 120 --items 5 --data items5.dat
run items200_en 0 /E --subjects 1500 --items 200 --data items200.dat
run cml_screened_it 0 --subjects 300 --items 12 --data screened.dat --method cml

page esempio_en 8 30 en
page esempio_it 8 30 it
page missing_it 8 30 it  # the 3 records missing from the file have no measure
page screened_en 12 300 en
page none_en 3 0 en
page none_it 3 0 it
page items5_it 5 120 it
page items200_en 200 1500 en
page cml_screened_it 12 300 it

CASE=contents
grep -q 'esempio.dat' esempio_en.html || fail "the data file's name is not on the page"
grep -q 'No PROX estimate' none_en.html || fail "the no-estimate reason is not on the page"
grep -q '<b>CML</b>' cml_screened_it.html || fail "the CML run's page does not say CML"
grep -q '<b>PROX</b>' screened_en.html || fail "the PROX run's page does not say PROX"
grep -q 'data-status="all-right"' screened_en.html || fail "no item set aside as all right"
grep -q 'data-status="all-wrong"' screened_en.html || fail "no item set aside as all wrong"
for end in low high; do
  grep -q "data-extreme=\"$end\"" screened_en.html || fail "no $end extreme on the map"
done

CASE=listing
printf '30\n8\nesempio.dat\n' | "$PROX" /E >/dev/null 2>&1
cmp -s ESEMPIO.LIS esempio_en.lis || fail "the listing differs with --report"

CASE=guard
"$PROX" /E --subjects 30 --items 8 --data esempio.dat --report esempio.dat >guard.out 2>&1
code=$?
[ "$code" -eq 5 ] && grep -q "The data file and the report would be the same file" guard.out ||
  fail "report over the data file: exit $code, $(cat guard.out)"
"$PROX" --subjects 30 --items 8 --data esempio.dat --summary s.json --report ./s.json \
  >guard.out 2>&1
code=$?
[ "$code" -eq 5 ] && grep -q "Il riepilogo e il rapporto sarebbero lo stesso file" guard.out ||
  fail "report over the summary: exit $code, $(cat guard.out)"

CASE=write-error
"$PROX" /E --subjects 30 --items 8 --data esempio.dat --report no/such/dir/r.html \
  >error.out 2>&1
code=$?
# Found before the data are read, and said so.
[ "$code" -eq 3 ] && grep -q "Runtime error 003 at 0004:0070." error.out &&
  grep -q "The report cannot be written to no/such/dir/r.html: its folder does not exist." error.out ||
  fail "report in a missing folder: exit $code, $(cat error.out)"
ls no 2>/dev/null && fail "something was left behind"

if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES failure(s)"
  exit 1
fi
echo "all run reports rendered"
