#!/usr/bin/env bash
# Whole-program checks of what the listing and the results files are
# written into, where the kernel decides: descriptors named as /dev/stdout
# or "-", devices and FIFOs written in place, links never written through,
# the names looked at before the data are read, the mode of a replaced
# file, a long name, signals and SIGKILL leaving no file behind, and a
# FIFO as the data file.
#
# The cases that make device nodes (mknod) run as root only; the machine's
# own /dev entries are only looked at, never written or replaced.
#
# Usage: output_targets_test.sh path/to/prox
set -u
[ $# -eq 1 ] || { echo "usage: $0 path/to/prox" >&2; exit 2; }
PROX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$PROX" ] || { echo "not a program: $PROX" >&2; exit 2; }
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/prox-targets.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
SKIPPED=0
fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
}
skip() {
  echo "SKIPPED [$CASE]: $*"
  SKIPPED=$((SKIPPED + 1))
}
AS_ROOT=0
[ "$(id -u)" -eq 0 ] && AS_ROOT=1

# case NAME: a fresh directory holding the example data file.
case_dir() {
  CASE=$1
  DIR="$WORK/$(echo "$CASE" | tr -c 'A-Za-z0-9\n' '_')"
  mkdir -p "$DIR"
  cp "$ROOT/examples/esempio.dat" "$DIR/"
  cd "$DIR" || exit 2
}
RUN=(/E --subjects 30 --items 8 --data esempio.dat)

# Names in the current directory other than those given, hidden ones too.
strays() {
  local keep=" $* " name
  for name in $(ls -A); do
    case "$keep" in *" $name "*) ;; *) echo "$name" ;; esac
  done
}

# --- /dev/stdout and "-" are the descriptor, never replaced -------------------
case_dir "summary to /dev/stdout"
stdout_link=$(readlink /dev/stdout)
"$PROX" "${RUN[@]}" --summary /dev/stdout >out.json 2>console.txt
rc=$?
[ $rc -eq 0 ] || fail "exit $rc"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' out.json 2>/dev/null ||
  fail "standard output holds no JSON summary: $(head -c 80 out.json)"
grep -q 'Listing => ESEMPIO.LIS' console.txt || fail "the transcript is not on standard error"
[ "$(readlink /dev/stdout)" = "$stdout_link" ] || fail "/dev/stdout changed"

for name in - /dev/fd/1 /proc/self/fd/1; do
  case_dir "item table to $name, piped on"
  "$PROX" "${RUN[@]}" --item-table "$name" 2>console.txt | head -1 >first.txt
  [ "$(cut -c1-5 first.txt)" = "item," ] || fail "the pipe got: $(cat first.txt)"
  grep -q 'Listing => ESEMPIO.LIS' console.txt || fail "the transcript is not on standard error"
  [ -z "$(strays esempio.dat ESEMPIO.LIS console.txt first.txt)" ] || fail "left: $(strays esempio.dat ESEMPIO.LIS console.txt first.txt)"
done

case_dir "listing to - appended to a redirected file"
"$PROX" "${RUN[@]}" >/dev/null 2>&1
printf 'before\n' >want.lis
cat ESEMPIO.LIS >>want.lis
rm ESEMPIO.LIS
printf 'before\n' >out.lis
"$PROX" "${RUN[@]}" --listing - >>out.lis 2>console.txt
cmp -s out.lis want.lis || fail "standard output does not hold the listing after what it held"
grep -q 'Listing => -' console.txt || fail "the transcript is not on standard error"

# Waits (up to 20 s) until process $1 holds file $2 open, or waits in the
# open of a FIFO for the other end: whatever the machine's load.
wait_open() {
  local want
  want=$(readlink -f "$2")
  for _ in $(seq 200); do
    for fd in /proc/"$1"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$want" ] && return 0
    done
    case "$(cat /proc/"$1"/wchan 2>/dev/null)" in
      wait_for_partner | fifo_open) return 0 ;;
    esac
    sleep 0.1
  done
  return 1
}

case_dir "Ctrl-C with the item table on standard output"
mkfifo slow
sleep 30 >slow &
writer=$!
# A job in the background starts with SIGINT ignored: the default is put back.
python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$PROX" "${RUN[@]/esempio.dat/slow}" --item-table - \
  >out.txt 2>console.txt &
run=$!
# Reading the data, its handlers in place: then the interrupt.
wait_open "$run" slow || fail "the run did not open its data"
kill -INT "$run"
wait "$run"
rc=$?
kill "$writer" 2>/dev/null
wait "$writer" 2>/dev/null
[ $rc -eq 255 ] || fail "exit $rc"
grep -q '\^C' out.txt && fail "^C in the data on standard output"
grep -q '\^C' console.txt || fail "no ^C on the console (standard error)"

case_dir "a descriptor that is not open"
"$PROX" "${RUN[@]}" --summary /dev/fd/9 >out.txt 2>&1
rc=$?
[ $rc -eq 5 ] || fail "exit $rc"
grep -q 'descriptor is not open' out.txt || fail "no notice: $(tail -2 out.txt)"
grep -q '0004:00B0' out.txt || fail "not its own location: $(tail -1 out.txt)"

# --- Devices are written in place -------------------------------------------
if [ $AS_ROOT -eq 1 ]; then
  for option in --listing --item-table --summary --report; do
    case_dir "a device named by $option"
    mknod nul c 1 3 || { skip "mknod failed"; continue; }
    "$PROX" "${RUN[@]}" $option nul >out.txt 2>&1
    rc=$?
    [ $rc -eq 0 ] || fail "exit $rc: $(tail -1 out.txt)"
    [ -c nul ] || fail "the device was replaced"
  done
  case_dir "two results files to one device"
  mknod nul c 1 3
  "$PROX" "${RUN[@]}" --item-table nul --person-table nul --listing nul >out.txt 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "exit $rc: $(tail -2 out.txt)"
  case_dir "a full device"
  mknod full c 1 7
  "$PROX" "${RUN[@]}" --item-table full >out.txt 2>&1
  rc=$?
  [ $rc -eq 101 ] || fail "exit $rc: $(tail -1 out.txt)"
  [ -c full ] || fail "the device was replaced"
else
  CASE="devices"
  skip "mknod needs root"
fi

# A data file that is not a regular file (a FIFO; a device as root), in a
# folder of its own: the listing goes in the current directory.
case_dir "a data file that is not a regular file"
mkdir sub
mkfifo sub/ff
cat esempio.dat >sub/ff &
timeout 20 "$PROX" /E --subjects 30 --items 8 --data sub/ff >out.txt 2>&1
grep -q 'Listing => FF.LIS' out.txt || fail "shown: $(tail -1 out.txt)"
[ -f FF.LIS ] || fail "no listing in the current directory"
[ ! -e sub/FF.LIS ] || fail "a listing beside the FIFO"
if [ $AS_ROOT -eq 1 ]; then
  mknod sub/nul c 1 3
  "$PROX" /E --subjects 30 --items 8 --data sub/nul >out.txt 2>&1
  grep -q 'Listing => NUL.LIS' out.txt || fail "shown: $(tail -1 out.txt)"
  [ -f NUL.LIS ] || fail "no listing in the current directory"
  [ ! -e sub/NUL.LIS ] && [ -c sub/nul ] || fail "a listing beside the device"
  "$PROX" /E --subjects 30 --items 8 --data sub/nul --listing sub/nul >out.txt 2>&1
  rc=$?
  # No record in the device: the listing is complete, with no estimate (1).
  [ $rc -eq 1 ] && [ -c sub/nul ] || fail "the device as data and listing: exit $rc"
fi

# --- FIFOs ---------------------------------------------------------------------
case_dir "a FIFO without a reader"
mkfifo pipe
timeout 20 "$PROX" "${RUN[@]}" --summary pipe >out.txt 2>&1
rc=$?
[ $rc -eq 5 ] || fail "exit $rc"
grep -q 'The summary cannot be written to pipe: the named pipe has no reader' out.txt ||
  fail "no notice: $(tail -2 out.txt)"
grep -q '0004:00A0' out.txt || fail "not its own location"
[ ! -e ESEMPIO.LIS ] || fail "a listing was made before the check"
timeout 20 "$PROX" "${RUN[@]}" --listing pipe >out.txt 2>&1
rc=$?
[ $rc -eq 5 ] || fail "listing: exit $rc"
grep -q '0001:0080' out.txt || fail "listing: not its own location"
[ -p pipe ] || fail "the FIFO was replaced"

case_dir "a FIFO with a reader"
mkfifo pipe
cat pipe >read.json &
reader=$!
wait_open "$reader" pipe || fail "the reader did not open the FIFO"
timeout 20 "$PROX" "${RUN[@]}" --summary pipe >out.txt 2>&1
rc=$?
wait $reader
[ $rc -eq 0 ] || fail "exit $rc"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' read.json 2>/dev/null ||
  fail "the reader got no summary"
[ -p pipe ] || fail "the FIFO was replaced"

case_dir "a FIFO at the listing's own name"
mkfifo ESEMPIO.LIS
timeout 20 "$PROX" "${RUN[@]}" >out.txt 2>&1
[ -f ESEMPIO.LIS ] || fail "the FIFO was not replaced by the listing"

case_dir "a FIFO as the data file, with options"
mkfifo ff
cat esempio.dat >ff &
timeout 20 "$PROX" /E --subjects 30 --items 8 --data ff --summary s.json >out.txt 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit $rc (124: it hung)"
[ -f FF.LIS ] && [ -f s.json ] || fail "no listing or summary"
printf '1 0 1\n2 x 1\n' >bad.dat
cat bad.dat >ff &
timeout 20 "$PROX" /E --subjects 2 --items 3 --data ff >out.txt 2>&1
rc=$?
[ $rc -eq 106 ] || fail "a bad token: exit $rc (124: it hung)"

# --- Links are replaced, never written through, whatever races ----------------
case_dir "a link to a file"
printf 'precious\n' >victim
ln -s victim t.json
"$PROX" "${RUN[@]}" --summary t.json --listing t.lis >out.txt 2>&1
[ "$(cat victim)" = "precious" ] || fail "written through the link"
[ -f t.json ] && [ ! -L t.json ] || fail "the link was not replaced"

case_dir "a link flipped while the run looks"
printf 'precious\n' >victim
(
  while :; do
    ln -sfn /dev/null t.json
    ln -sfn victim t.json
  done
) &
flipper=$!
for run in $(seq 150); do
  "$PROX" "${RUN[@]}" --summary t.json >/dev/null 2>&1
  ln -sfn victim t.json 2>/dev/null
done
kill $flipper
wait $flipper 2>/dev/null
[ "$(cat victim)" = "precious" ] || fail "the file behind the link was written"

# --- Names looked at before the data are read -----------------------------------
for bad in "dir/:0004:0060:the name names no file" ".:0004:0060:the name names no file" \
  "..:0004:0060:the name names no file" "sub/..:0004:0060:the name names no file" \
  "none/x.csv:0004:0070:its folder does not exist" "dir:0004:0080:it is a folder"; do
  name=${bad%%:*}
  rest=${bad#*:}
  site=${rest%:*}
  why=${rest##*:}
  case_dir "a person table at $name"
  mkdir dir sub
  "$PROX" "${RUN[@]}" --person-table "$name" >out.txt 2>&1
  rc=$?
  expected=5
  [ "$site" = "0004:0070" ] && expected=3
  [ $rc -eq $expected ] || fail "exit $rc"
  grep -q "The person table cannot be written to $name: $why" out.txt ||
    fail "no notice: $(tail -2 out.txt)"
  grep -q "Runtime error 00$expected at $site" out.txt || fail "report: $(tail -1 out.txt)"
  [ ! -e ESEMPIO.LIS ] || fail "the listing was made"
done

case_dir "no right to write"
mkdir locked
chmod 555 locked
if [ $AS_ROOT -eq 1 ] && id nobody >/dev/null 2>&1; then
  chmod 755 "$WORK" "$DIR"
  chmod 644 esempio.dat
  su nobody -s /bin/bash -c "cd '$DIR' && '$PROX' /E --subjects 30 --items 8 --data esempio.dat --listing /dev/null --summary locked/s.json" >out.txt 2>&1
  rc=$?
elif [ $AS_ROOT -eq 0 ]; then
  "$PROX" "${RUN[@]}" --summary locked/s.json >out.txt 2>&1
  rc=$?
else
  rc=skip
fi
if [ "$rc" = skip ]; then
  skip "no user without rights"
else
  [ "$rc" = 5 ] || fail "exit $rc"
  grep -q 'The summary cannot be written to locked/s.json: there is no right to write there' out.txt ||
    fail "no notice: $(tail -2 out.txt)"
  grep -q '0004:0090' out.txt || fail "not its own location"
fi

case_dir "a name of 254 bytes"
long=$(printf 'n%.0s' $(seq 250)).csv
"$PROX" "${RUN[@]}" --item-table "$long" >out.txt 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit $rc: $(tail -1 out.txt)"
[ -s "$long" ] || fail "not written"

# --- Modes and owners kept ------------------------------------------------------
case_dir "modes kept"
for name in ESEMPIO.LIS t.csv s.json r.html; do
  printf 'old\n' >$name
  chmod 600 $name
done
[ $AS_ROOT -eq 1 ] && chown 1234:4321 t.csv
"$PROX" "${RUN[@]}" --item-table t.csv --summary s.json --report r.html >out.txt 2>&1
for name in ESEMPIO.LIS t.csv s.json r.html; do
  [ "$(stat -c %a $name)" = 600 ] || fail "$name: mode $(stat -c %a $name)"
  [ "$(head -c 4 $name)" != "old" ] || fail "$name: not written"
done
if [ $AS_ROOT -eq 1 ]; then
  [ "$(stat -c %u:%g t.csv)" = "1234:4321" ] || fail "owner $(stat -c %u:%g t.csv)"
fi

# --- Nothing left behind by a signal, nor by SIGKILL at a free name -------------
case_dir "signals while the results files are written"
python3 -c "
import random
r = random.Random(5)
with open('big.dat', 'w') as f:
    for v in range(300000):
        f.write(str(v) + ' ' + ' '.join('1' if r.random() < 0.5 else '0' for _ in range(40)) + '\n')
"
BIG=(/E --subjects 300000 --items 40 --data big.dat --threads 2 --person-table p.csv --summary s.json)
for sig in TERM HUP INT QUIT USR1 KILL; do
  for delay in 0.05 0.15 0.3 0.45; do
    "$PROX" "${BIG[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep $delay
    kill -s $sig $pid 2>/dev/null
    wait $pid 2>/dev/null
    left=$(strays big.dat esempio.dat BIG.LIS p.csv s.json)
    [ -z "$left" ] || fail "SIG$sig after ${delay}s left: $left"
    rm -f BIG.LIS p.csv s.json
  done
done

if [ $SKIPPED -gt 0 ] && [ $FAILURES -eq 0 ]; then echo "($SKIPPED cases skipped)"; fi
[ $FAILURES -eq 0 ] || exit 1
echo "output targets: all cases passed"
