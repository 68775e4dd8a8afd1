#!/usr/bin/env bash
# Whole-program checks of the console's standard streams through pipes and
# files: descriptors found closed at start-up.
#
# Usage: console_streams_test.sh path/to/prox
set -u
[ $# -eq 1 ] || { echo "usage: $0 path/to/prox" >&2; exit 2; }
PROX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$PROX" ] || { echo "not a program: $PROX" >&2; exit 2; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/prox-streams.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
}

# case NAME: a fresh directory with a small data file, and the answers that
# analyse it.
case_dir() {
  CASE=$1
  DIR="$WORK/$CASE"
  mkdir -p "$DIR"
  printf '1 1 0 0 0\n2 1 1 0 0\n3 1 1 1 0\n4 0 1 0 0\n5 1 0 1 0\n6 1 1 0 1\n' >"$DIR/dati.txt"
  printf '6\n4\ndati.txt\n' >"$DIR/answers"
}

# --- The listing of a run with every stream open, to compare with -----------
case_dir reference
(cd "$DIR" && "$PROX" /E <answers >out 2>&1)
[ $? -eq 0 ] || fail "exit code $?"
REFERENCE="$WORK/reference/DATI.LIS"
[ -s "$REFERENCE" ] || fail "no listing"

# --- Output, error or both closed: the listing is the same, without console text
for closed in '>&-' '>out 2>&-' '>&- 2>&-'; do
  case_dir "closed ${closed}"
  (cd "$DIR" && eval "\"\$PROX\" /E <answers $closed")
  rc=$?
  [ $rc -eq 0 ] || fail "exit code $rc"
  cmp -s "$DIR/DATI.LIS" "$REFERENCE" || fail "the listing differs from a run with output open"
  grep -q "Listing =>" "$DIR/DATI.LIS" && fail "console text in the listing"
done

# --- Input closed: it reads as empty, so the missing-data notice ------------
case_dir "closed input"
(cd "$DIR" && "$PROX" /E <&- >out)
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
grep -qx "Missing data..." "$DIR/out" || fail "no notice: $(cat "$DIR/out")"

if [ $FAILURES -ne 0 ]; then
  echo "$FAILURES stream check(s) failed"
  exit 1
fi
echo "stream tests passed"
