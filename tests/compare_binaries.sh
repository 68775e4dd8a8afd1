#!/usr/bin/env bash
# Runs two builds of the program on the same seeded random cases and compares,
# byte for byte, what each prints on standard output and standard error, its
# exit code, and every file of its scratch directory afterwards (so the
# listing's name and bytes, and any file made or left alone). The cases come
# from compare_cases.py: both languages, subjects 0..300 and a few larger,
# items 1..40 and a few up to 300, extreme subjects, screened items, short
# and long files, the forms of tokens, bad tokens, the 1Ah byte, the notice,
# the run-time errors (a full disk through ulimit -f) and a listing that would
# overwrite the data file.
#
# Usage: compare_binaries.sh OLD NEW [COUNT]
# COUNT cases (default 300) with seeds SEED, SEED + 1, ... (SEED default 1).
# KEEP=1 keeps the scratch directory. Prints each difference with the case's
# seed and parameters, then "N passed, M failed"; exits 1 on any difference.
set -u
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: $0 OLD NEW [COUNT]" >&2; exit 2; }
absolute() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }
OLD=$(absolute "$1") NEW=$(absolute "$2")
COUNT=${3:-300}
for bin in "$OLD" "$NEW"; do
  [ -x "$bin" ] && [ -f "$bin" ] || { echo "not a program: $bin" >&2; exit 2; }
done
command -v python3 >/dev/null || { echo "python3 not found" >&2; exit 2; }

HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/prox-compare.XXXXXX")
[ "${KEEP:-0}" = 1 ] && echo "scratch: $WORK" || trap 'rm -rf "$WORK"' EXIT

python3 "$HERE/compare_cases.py" "$WORK/cases" "$COUNT" "${SEED:-1}" || exit 2

# run BIN CASE OUT: runs BIN in OUT/dir, a copy of the case's files, with the
# case's arguments and its input through a pipe, output into a pipe too, under
# the case's file-size limit if it has one; keeps OUT/stdout, OUT/stderr,
# OUT/rc and OUT/files (what the directory holds afterwards).
run() {
  local bin=$1 case=$2 out=$3 args=()
  mkdir -p "$out"
  cp -R "$case/files" "$out/dir"
  mapfile -t args <"$case/args"
  (
    [ -f "$case/limit" ] && ulimit -f "$(cat "$case/limit")"
    cd "$out/dir" &&
      cat "$case/input" | timeout 60 "$bin" "${args[@]}" 2>"$out/stderr"
    echo "${PIPESTATUS[1]}" >"$out/rc"
  ) | cat >"$out/stdout"
  (cd "$out/dir" && find . -mindepth 1 -printf '%y %p\n' | LC_ALL=C sort) >"$out/files"
}

# first_difference A B: the sizes of two files and where they part.
first_difference() {
  local said at
  said=$(cmp "$1" "$2" 2>&1)
  at=$(grep -o 'byte [0-9]*' <<<"$said" | head -1)
  case $said in
    *empty*) at="one is empty" ;;
    *EOF*) at="the shorter ends after $at" ;;
    *) at="first differ at $at" ;;
  esac
  echo "$(stat -c %s "$1") vs $(stat -c %s "$2") bytes, $at"
}

# differences A B: one line for each way the two runs differ.
differences() {
  local a=$1 b=$2 what
  [ "$(cat "$a/rc")" = "$(cat "$b/rc")" ] ||
    echo "exit code $(cat "$a/rc") (old) vs $(cat "$b/rc") (new)"
  for what in stdout stderr; do
    cmp -s "$a/$what" "$b/$what" || echo "$what: $(first_difference "$a/$what" "$b/$what")"
  done
  if ! cmp -s "$a/files" "$b/files"; then
    echo "files made: $(diff "$a/files" "$b/files" | grep '^[<>]' | sed 's/^</old:/; s/^>/new:/' | tr '\n' ' ')"
  fi
  while read -r type path; do
    [ "$type" = f ] && [ -f "$b/dir/$path" ] || continue
    cmp -s "$a/dir/$path" "$b/dir/$path" ||
      echo "file $path: $(first_difference "$a/dir/$path" "$b/dir/$path")"
  done <"$a/files"
}

passed=0 failed=0
declare -A codes  # exit code of OLD -> number of cases
for ((k = 0; k < COUNT; k++)); do
  case=$WORK/cases/$k
  run "$OLD" "$case" "$WORK/old/$k"
  run "$NEW" "$case" "$WORK/new/$k"
  found=$(differences "$WORK/old/$k" "$WORK/new/$k")
  rc=$(cat "$WORK/old/$k/rc")
  codes[$rc]=$((${codes[$rc]:-0} + 1))
  if [ -z "$found" ]; then
    passed=$((passed + 1))
    rm -rf "$WORK/old/$k" "$WORK/new/$k"
  else
    failed=$((failed + 1))
    echo "DIFFERENT $(cat "$case/about")"
    sed 's/^/  /' <<<"$found"
  fi
done
echo "exit codes of OLD (code: cases):$(for rc in "${!codes[@]}"; do echo "$rc ${codes[$rc]}"; done |
  sort -n | while read -r rc n; do printf ' %s: %s' "$rc" "$n"; done)"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
