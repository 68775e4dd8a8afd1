#!/usr/bin/env bash
# Whole-program checks of the console's standard streams through pipes and
# files: descriptors found closed at start-up, control bytes in an echoed
# answer and in names and tokens from outside, and an input line without end.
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

# --- Control bytes in an answer are echoed as their symbols -----------------
# A title change (ESC ] 2 ; ... BEL) and a colour (ESC [ 41 m) in the name.
case_dir "control bytes"
printf '6\n4\n\033]2;owned\007\033[41mdati.txt\177\n' >"$DIR/answers"
(cd "$DIR" && "$PROX" /E <answers >out)
grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$DIR/out" && fail "a control byte in the transcript"
grep -qF "Input file    : ←]2;owned•←[41mdati.txt⌂" "$DIR/out" ||
  fail "echo not as symbols: $(grep 'Input file' "$DIR/out")"

# --- An input line without end takes no more memory as it goes --------------
# /dev/zero never ends its first line; the program reads it for ever, so it
# is stopped after the second sample.
case_dir "endless line"
(cd "$DIR" && exec "$PROX" /E </dev/zero >/dev/null) &
pid=$!
sleep 1
first=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
sleep 2
second=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2>/dev/null
if [ -z "$first" ] || [ -z "$second" ]; then
  fail "the program ended early"
else
  echo "endless line: peak memory $first kB after 1 s, $second kB after 3 s"
fi
if [ -n "$first" ] && [ -n "$second" ] && [ $((second - first)) -gt 64 ]; then
  fail "peak memory grew from $first kB to $second kB in 2 s"
fi

# --- Names and tokens from outside show their control bytes as symbols ------
# A line end in --listing cannot forge a console line, an escape in --data
# sends no control sequence, and a DEL in a bad token is a symbol.
case_dir "names as characters"
(cd "$DIR" && "$PROX" /E --subjects 6 --items 4 --data dati.txt \
  --listing $'x\nListing => FORGED.LIS' >out 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
grep -q '^Listing => FORGED.LIS' "$DIR/out" && fail "a line end in --listing started a line"
grep -qF $'Listing => x\u25d9Listing => FORGED.LIS' "$DIR/out" ||
  fail "the listing's name not shown with its symbol: $(cat -v "$DIR/out" | tail -2)"
[ -f "$DIR/"$'x\nListing => FORGED.LIS' ] || fail "the listing not written under its name"
(cd "$DIR" && "$PROX" /E --subjects 6 --items 4 --data $'\e[41mdati.txt' >out 2>&1)
rc=$?
[ $rc -eq 2 ] || fail "exit code $rc for a data file that does not exist"
grep -q $'\e' "$DIR/out" && fail "an escape of --data reached the console: $(cat -v "$DIR/out")"
grep -qF $'Input file    : \u2190[41mdati.txt' "$DIR/out" || fail "--data not echoed as characters"
printf '1 1 0 0 0\n2 1 1 0 0\n3 1 x\x7f 1 0\n' >"$DIR/bad.txt"
(cd "$DIR" && "$PROX" /E --subjects 3 --items 4 --data bad.txt >out 2>&1)
rc=$?
[ $rc -eq 106 ] || fail "exit code $rc for a bad token"
grep -q $'\x7f' "$DIR/out" && fail "a DEL in a bad token reached the console"
grep -qF $'\'x\u2302\'' "$DIR/out" || fail "the bad token not shown with its symbol: $(cat "$DIR/out")"

# --- A --data name is the name as given, never cut like a typed line --------
case_dir "long data name"
folder=$(printf 'f%.0s' $(seq 70))  # with "/data.dat", 79 characters
mkdir "$DIR/$folder"
cp "$DIR/dati.txt" "$DIR/$folder/data.dat"
(cd "$DIR" && "$PROX" /E --subjects 6 --items 4 --data "$folder/data.datfull" >out 2>&1)
rc=$?
[ $rc -eq 2 ] || fail "exit code $rc: a file of another name was read"
[ -s "$DIR/$folder/DATA.LIS" ] && fail "a listing was written"
(cd "$DIR" && "$PROX" /E --subjects 6 --items 4 --data "$folder/data.dat" >out 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc for the file's own name"
[ -f "$DIR/$folder/DATA.LIS" ] || fail "no listing beside the data file"

if [ $FAILURES -ne 0 ]; then
  echo "$FAILURES stream check(s) failed"
  exit 1
fi
echo "stream tests passed"
