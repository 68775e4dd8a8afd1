#!/usr/bin/env bash
# Whole-program tests at a real terminal: the program runs in tmux panes of
# 80x25 and 80x14, keys are typed with send-keys and the screen is read back
# with capture-pane (-e keeps the colours). Each run records `stty -g` before
# and after, so a terminal left in raw mode shows.
#
# Usage: terminal_test.sh path/to/prox
# Reports itself skipped (exit 77) when tmux is not installed.
set -u

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux not found: terminal tests skipped"
  exit 77
fi
[ $# -eq 1 ] || { echo "usage: $0 path/to/prox" >&2; exit 2; }
PROX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$PROX" ] || { echo "not a program: $PROX" >&2; exit 2; }

export LC_ALL=C.UTF-8  # capture-pane output and ${s:i:n} in characters
unset TMUX             # the tests may themselves run inside tmux
WORK=$(mktemp -d "${TMPDIR:-/tmp}/prox-terminal.XXXXXX")
SOCKET="prox-test-$$"
TIMEOUT=30  # seconds any one wait may take before the test fails
FAILURES=0

cat >"$WORK/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal screen
set -g remain-on-exit on
EOF

tm() { tmux -L "$SOCKET" -u -f "$WORK/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
}

# start NAME ROWS ENV... -- COMMAND...: runs the command in a new pane of
# 80 x ROWS in the case's directory, between two `stty -g`; the exit code
# lands in rc once the second stty has run.
start() {
  CASE=$1 ROWS=$2
  shift 2
  DIR="$WORK/$CASE"
  mkdir -p "$DIR"
  {
    echo 'cd "$(dirname "$0")"'
    # The shell outlives a Ctrl-C that reaches the whole foreground group.
    echo "trap ':' INT"
    echo 'stty -g >stty.before'
    printf '%q ' "$@"
    echo
    echo 'echo $? >rc.tmp'
    echo 'stty -g >stty.after'
    echo 'mv rc.tmp rc'
    echo 'exec sleep 3600'
  } >"$DIR/run.sh"
  tm new-session -d -s "$CASE" -x 80 -y "$ROWS" "sh $DIR/run.sh"
  local size
  size=$(tm display -p -t "$CASE" '#{pane_width}x#{pane_height}')
  [ "$size" = "80x$ROWS" ] || fail "pane is $size, not 80x$ROWS"
}

screen_text() { tm capture-pane -p -t "$CASE"; }
screen_colours() { tm capture-pane -p -N -e -t "$CASE"; }
keys() { tm send-keys -t "$CASE" "$@"; }
cursor() { tm display -p -t "$CASE" '#{cursor_flag} #{cursor_y} #{cursor_x}'; }

# Waits until the screen shows TEXT (a fixed string).
wait_for() {
  local tries=$((TIMEOUT * 10))
  while ! screen_text | grep -qF -- "$1"; do
    tries=$((tries - 1))
    if [ $tries -le 0 ]; then
      fail "no \"$1\" on the screen after ${TIMEOUT}s"
      screen_text | sed 's/^/  | /'
      return 1
    fi
    sleep 0.1
  done
}

# Waits until the screen no longer shows TEXT.
wait_gone() {
  local tries=$((TIMEOUT * 10))
  while screen_text | grep -qF -- "$1"; do
    tries=$((tries - 1))
    [ $tries -le 0 ] && { fail "\"$1\" still on the screen after ${TIMEOUT}s"; return 1; }
    sleep 0.1
  done
}

# Waits for the program to end and checks its exit code and that the
# terminal's mode is what it was before.
expect_end() {
  local want=$1 tries=$((TIMEOUT * 10))
  while [ ! -f "$DIR/rc" ]; do
    tries=$((tries - 1))
    if [ $tries -le 0 ]; then
      fail "the program did not end within ${TIMEOUT}s"
      screen_text | sed 's/^/  | /'
      return 1
    fi
    sleep 0.1
  done
  local rc
  rc=$(cat "$DIR/rc")
  case " $want " in
    *" $rc "*) ;;
    *) fail "exit code $rc, expected $want"; screen_text | sed 's/^/  | /' ;;
  esac
  cmp -s "$DIR/stty.before" "$DIR/stty.after" ||
    fail "terminal mode not restored: $(cat "$DIR/stty.before") became $(cat "$DIR/stty.after")"
}

# Row N (from 1) of a capture, padded with blanks to 80 columns (a terminal
# does not keep the blanks at the end of a row that were never written).
row() {
  local line
  line=$(sed -n "${2}p" <<<"$1")
  while [ ${#line} -lt 80 ]; do line+=" "; done
  printf '%s\n' "$line"
}

# expect_text CAPTURE ROW COLUMN TEXT: TEXT stands on ROW from COLUMN.
expect_text() {
  local line got
  line=$(row "$1" "$2")
  got=${line:$(($3 - 1)):${#4}}
  [ "$got" = "$4" ] || fail "row $2 column $3: \"$got\", expected \"$4\""
}

# The colours of one captured row (with -e), one word per column:
# foreground,background,bold ("d" for the terminal's default).
colours_of_row() {
  local line=$1 i=0 n=${#1} fg=d bg=d bold=0 params p out=()
  while [ $i -lt $n ]; do
    local c=${line:$i:1}
    if [ "$c" = $'\e' ] && [ "${line:$((i + 1)):1}" = "[" ]; then
      local rest=${line:$((i + 2))}
      params=${rest%%m*}
      i=$((i + 2 + ${#params} + 1))
      IFS=';' read -ra codes <<<"${params:-0}"
      for p in "${codes[@]}"; do
        case $p in
          0 | '') fg=d bg=d bold=0 ;;
          1) bold=1 ;;
          22) bold=0 ;;
          3[0-7] | 9[0-7]) fg=$p ;;
          39) fg=d ;;
          4[0-7] | 10[0-7]) bg=$p ;;
          49) bg=d ;;
        esac
      done
      continue
    fi
    out+=("$fg,$bg,$bold")
    i=$((i + 1))
  done
  while [ ${#out[@]} -lt 80 ]; do out+=("d,d,0"); done  # cells never written
  echo "${out[@]}"
}

# expect_colours CAPTURE ROW FIRST LAST WANT: columns FIRST to LAST of ROW
# all have the colours WANT.
expect_colours() {
  local words col
  read -ra words <<<"$(colours_of_row "$(row "$1" "$2")")"
  for ((col = $3; col <= $4; col++)); do
    local got=${words[$((col - 1))]:-none}
    if [ "$got" != "$5" ]; then
      fail "row $2 column $col has colours $got, expected $5"
      return
    fi
  done
}

# The dialogue that ends in the missing-data notice, typed at the keyboard.
answer_zero_zero_empty() {
  wait_for "Subject number:" && keys 0 Enter &&
    wait_for "Item number   :" && keys 0 Enter &&
    wait_for "Input file    :" && keys Enter
}

# The dialogue as it stands after the notice, and the box region given back.
expect_dialogue_intact() {
  local text
  text=$(screen_text)
  expect_text "$text" 1 1 "prox "
  expect_text "$text" 3 1 "Subject number: 0 "
  expect_text "$text" 4 1 "Item number   : 0 "
  expect_text "$text" 5 1 "Input file    :  "
  for r in 9 10 11 12 13 14 15 16; do
    [ -z "$(row "$text" $r | tr -d ' ')" ] || fail "row $r not blank again: $(row "$text" $r)"
  done
  if screen_colours | grep -q $'\e\\[[0-9;]*4[0-7]m'; then
    fail "a background colour is left on the screen"
  fi
  [ "$(cursor)" = "1 5 0" ] || fail "cursor (visible, row, column from 0) is $(cursor), expected 1 5 0"
}

# --- The missing-data notice in colour at 80x25 -----------------------------
start notice 25 env -u NO_COLOR "$PROX" /E
if answer_zero_zero_empty && wait_for "Missing data..."; then
  text=$(screen_text)
  colours=$(screen_colours)
  expect_text "$text" 10 30 "╔════════════════════╗"
  expect_text "$text" 11 30 "║                    ║"
  expect_text "$text" 12 30 "║  Missing data...   ║"
  expect_text "$text" 13 30 "║                    ║"
  expect_text "$text" 14 30 "╚════════════════════╝"
  expect_colours "$colours" 10 30 51 "36,44,0"  # frame: cyan on blue
  expect_colours "$colours" 12 30 30 "36,44,0"
  expect_colours "$colours" 12 31 50 "93,44,0"  # text: yellow on blue
  expect_colours "$colours" 12 51 51 "36,44,0"
  # Shadow: dark grey on black. Where it ends cannot be seen here: tmux pads
  # a row with blanks that carry no colours of their own.
  for r in 11 12 13 14; do
    expect_colours "$colours" $r 52 53 "90,40,0"
  done
  expect_colours "$colours" 15 1 31 "d,d,0"
  expect_colours "$colours" 15 32 53 "90,40,0"
  expect_colours "$colours" 3 1 20 "d,d,0"
  [ "$(cursor | cut -d' ' -f1)" = 0 ] || fail "cursor shown while the notice is up"
  wait_gone "Missing data..."
fi
expect_end 0 && expect_dialogue_intact

# --- Monochrome: NO_COLOR set ------------------------------------------------
start mono 25 env NO_COLOR=1 "$PROX"
if wait_for "Numero di soggetti:" && keys 0 Enter && wait_for "Numero di item    :" &&
  keys 0 Enter && wait_for "Nome del file dati:" && keys Enter && wait_for "Dati insufficienti..."; then
  text=$(screen_text)
  colours=$(screen_colours)
  expect_text "$text" 10 27 "╔"
  expect_text "$text" 12 28 "  Dati insufficienti...  "
  expect_colours "$colours" 12 27 54 "d,d,0"
  expect_colours "$colours" 11 55 56 "d,d,1"  # shadow: bright
  expect_colours "$colours" 15 1 28 "d,d,0"
  expect_colours "$colours" 15 29 56 "d,d,1"
fi
expect_end 0

# --- Answers from a pipe, the screen still drawn -----------------------------
start piped_answers 25 sh -c "printf '0\\n0\\n\\n' | env -u NO_COLOR '$PROX' /E"
wait_for "Missing data..." && expect_text "$(screen_text)" 12 31 "  Missing data...  "
expect_end 0 && expect_dialogue_intact

# --- Too few rows: the notice window cannot be made --------------------------
start small 14 sh -c "echo marker-before-the-run; '$PROX' /E"
expect_end 3
text=$(screen_text)
expect_text "$text" 1 1 "marker-before-the-run"
expect_text "$text" 2 1 "Errore: PopUpMessaggi: 8100"
[ -z "$(row "$text" 3 | tr -d ' ')" ] || fail "more than the message: $(row "$text" 3)"

# --- Ctrl-C at a prompt ------------------------------------------------------
start interrupt 25 "$PROX" /E
wait_for "Subject number:" && keys 12 && wait_for "Subject number: 12" && keys C-c
expect_end 255
expect_text "$(screen_text)" 3 1 "Subject number: 12^C "
[ "$(cursor | cut -d' ' -f1)" = 1 ] || fail "cursor not shown after Ctrl-C"

# --- Ctrl-C while the data are read ----------------------------------------
# The data file is a pipe whose writer never writes, so the reader waits in
# the middle of the data.
start interrupt_reading 25 "$PROX" /E
mkfifo "$DIR/lento.dat"
sleep 3600 >"$DIR/lento.dat" &
writer=$!
wait_for "Subject number:" && keys 5 Enter && wait_for "Item number   :" && keys 2 Enter &&
  wait_for "Input file    :" && keys lento.dat Enter && wait_for "Input file    : lento.dat" &&
  sleep 0.3 && keys C-c
expect_end 255
kill "$writer" 2>/dev/null
wait "$writer" 2>/dev/null
screen_text | grep -qF "^C" || fail "no ^C on the screen after Ctrl-C while reading"

# --- A run-time error ----------------------------------------------------------
start runtime_error 25 "$PROX" /E
wait_for "Subject number:" && keys abc Enter
expect_end 106
expect_text "$(screen_text)" 4 1 "Runtime error 106 at 0001:0010."

# --- Every signal that ends the run, at a prompt with the keyboard raw ---------
# The shell reports the end by signal N as status 128 + N. No core files.
for signal in TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU SEGV BUS FPE ILL ABRT TRAP SYS \
  STKFLT PWR IO RTMIN RTMIN+1 RTMAX-1 RTMAX; do
  start "signal_$signal" 25 sh -c 'ulimit -c 0; echo $$ >pid; exec "$0" /E' "$PROX"
  wait_for "Subject number:" && keys 12 && wait_for "Subject number: 12" &&
    kill -"$signal" "$(cat "$DIR/pid")"
  expect_end $((128 + $(kill -l "$signal")))
  [ "$(cursor | cut -d' ' -f1)" = 1 ] || fail "cursor not shown after SIG$signal"
done

# --- A stop and a continuation: the terminal given back while stopped, raw
# mode and the screen again after. Something else draws on the terminal
# while the program is stopped; the screen comes back whole. The program runs
# as a job of a shell with job control (a stop of a process group without
# one is discarded), which brings it back to the foreground once told to.
# Under ThreadSanitizer, whose run-time stands between a signal and its
# handler, SIGTSTP sent at the prompt does not stop the process, so the case
# is left to the other builds.
if grep -q __tsan_init "$PROX" 2>/dev/null; then
  echo "stop_continue: skipped under ThreadSanitizer"
else
  job='set -m; "$0" /E & echo $! >pid; fg >/dev/null; until [ -f go ]; do sleep 0.1; done; fg'
  start stop_continue 25 bash -c "$job >/dev/null" "$PROX"
  tty=$(tm display -p -t "$CASE" '#{pane_tty}')
  if wait_for "Subject number:" && keys 12 && wait_for "Subject number: 12"; then
    pid=$(cat "$DIR/pid")
    kill -TSTP "$pid"
    tries=50
    while [ "$(awk '{print $3}' "/proc/$pid/stat")" != T ] && [ $tries -gt 0 ]; do
      sleep 0.1
      tries=$((tries - 1))
    done
    [ "$(awk '{print $3}' "/proc/$pid/stat")" = T ] || fail "not stopped by SIGTSTP"
    sleep 0.2
    [ "$(stty -g <"$tty")" = "$(cat "$DIR/stty.before")" ] ||
      fail "terminal not given back at the stop: $(stty -g <"$tty")"
    printf '\033[2J\033[Hsomething else\r\n' >"$tty"
    wait_for "something else"
    touch "$DIR/go"
    wait_gone "something else"
    stty -a <"$tty" | grep -q -- '-icanon' || fail "not raw after SIGCONT: $(stty -a <"$tty")"
    expect_text "$(screen_text)" 3 1 "Subject number: 12 "
    expect_text "$(screen_text)" 1 1 "prox "
    keys 3 Enter && wait_for "Item number   :" && keys 0 Enter && wait_for "Input file    :" &&
      keys Enter
    expect_text "$(screen_text)" 3 1 "Subject number: 123 "
    expect_text "$(screen_text)" 4 1 "Item number   : 0 "
  fi
  expect_end 0
fi

# --- SIGTERM while the notice is up: the cursor, hidden for the box, comes back
start signal_in_notice 25 sh -c 'echo $$ >pid; exec "$0" /E' "$PROX"
answer_zero_zero_empty && wait_for "Missing data..." && kill -TERM "$(cat "$DIR/pid")"
expect_end 143
[ "$(cursor | cut -d' ' -f1)" = 1 ] || fail "cursor not shown after SIGTERM in the notice"

# --- SIGXFSZ is ignored: the run goes on ----------------------------------------
start signal_XFSZ 25 sh -c 'echo $$ >pid; exec "$0" /E' "$PROX"
wait_for "Subject number:" && kill -XFSZ "$(cat "$DIR/pid")" && sleep 0.2 && keys 0 Enter &&
  wait_for "Item number   :" && keys 0 Enter && wait_for "Input file    :" && keys Enter
expect_end 0

# --- Answers from /dev/zero, the screen drawn: no growth while the line goes on
start endless_line 25 sh -c 'echo $$ >pid; exec "$0" /E </dev/zero' "$PROX"
if wait_for "Subject number:"; then
  pid=$(cat "$DIR/pid")
  sleep 1
  first=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  sleep 2
  second=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  [ -n "$first" ] && [ -n "$second" ] && [ $((second - first)) -le 64 ] ||
    fail "peak memory went from ${first:-?} kB to ${second:-?} kB in 2 s"
fi
expect_end 143

# --- A complete run -----------------------------------------------------------
start complete 25 "$PROX" /E
printf '1 1 0 0 0\n2 1 1 0 0\n3 1 1 1 0\n4 0 1 0 0\n5 1 0 1 0\n6 1 1 0 1\n' >"$DIR/dati.txt"
wait_for "Subject number:" && keys 6 Enter && wait_for "Item number   :" && keys 4 Enter &&
  wait_for "Input file    :" && keys dati.txt Enter
expect_end "0 1"
last=$(screen_text | grep -v '^ *$' | tail -n 1 | sed 's/ *$//')
[ "$last" = "Listing => DATI.LIS" ] || fail "last line \"$last\", expected \"Listing => DATI.LIS\""
[ -f "$DIR/DATI.LIS" ] || fail "no listing DATI.LIS"

# --- Output to a file, keyboard at the terminal: plain text, no escapes ------
start piped_output 25 sh -c "'$PROX' /E >out.txt"
keys 0 Enter 0 Enter Enter
expect_end 0
grep -q $'\e' "$DIR/out.txt" && fail "escape sequences in the output file"
grep -qx "Missing data..." "$DIR/out.txt" || fail "no notice line in the output file"

# --- A long run with options: one progress line on standard error, erased ----
# 30000 subjects by 800 items on one thread, CML: a second or so, past the
# half second before the line first shows. Everything the pane is sent is
# logged, so the line's drawing and erasing show even where it was brief.
mkdir -p "$WORK/progress"
awk 'BEGIN { srand(5); for (v = 1; v <= 30000; v++) { printf "%d", v; a = rand() * 4 - 2
  for (j = 1; j <= 800; j++) printf " %d", rand() < 1 / (1 + exp(-2 + 4 * j / 800 - a)); print "" } }' \
  >"$WORK/progress/m.dat"
start progress 25 sh -c "'$PROX' /E --threads 1 --subjects 30000 --items 800 --data m.dat \
  --method cml --item-table i.csv >out.txt </dev/null; '$PROX' /E --threads 1 \
  --subjects 30000 --items 800 --data m.dat --method cml --item-table i.csv >quiet.txt 2>quiet.err"
tm pipe-pane -t "$CASE" -o "cat >>'$DIR/tty.log'"
expect_end 0
grep -qa 'prox: ' "$DIR/tty.log" || fail "no progress line at the terminal"
log=$(tr -d '\000' <"$DIR/tty.log")
case "$log" in
  *$'\r\e[K') ;;
  *) fail "the progress line was not erased at the end" ;;
esac
grep -q 'prox: ' "$DIR/quiet.err" && fail "a progress line in a pipe"
screen_text | grep -q 'prox: ' && fail "the progress line stayed on the screen"

if [ $FAILURES -ne 0 ]; then
  echo "$FAILURES terminal check(s) failed"
  exit 1
fi
echo "terminal tests passed"
