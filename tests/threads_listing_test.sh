#!/usr/bin/env bash
# The run's output does not depend on the number of threads: on data files
# large enough to be read on several threads (with 1Ah inside, records
# missing, values left over, answers other than 0 and 1, a bad token), the
# console, the exit code, the listing and the person table are the same to
# the byte for --threads 1, 2, 3 and 8.
# Usage: threads_listing_test.sh PROX
set -u
PROX=$(realpath "$1")
if ! command -v python3 >/dev/null; then
  echo "SKIPPED: python3 is not installed (tools/setup test installs it)"
  exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export PROX WORK
exec python3 - <<'PY'
import os, random, subprocess, sys

PROX, WORK = os.environ["PROX"], os.environ["WORK"]
failures = []

def data(seed, records, items, end=b""):
    rng = random.Random(seed)
    lines = []
    for r in range(records):
        ability = rng.random()
        answers = [b"1" if rng.random() < ability else b"0" for _ in range(items)]
        if rng.random() < 0.01:
            answers[rng.randrange(items)] = rng.choice([b"2", b"-1", b"$FF"])
        sep = b"\r\n" if r % 7 == 0 else b"\n"
        lines.append(str(rng.randrange(-50, 30000)).encode() + b" " + b" ".join(answers) + sep)
    return b"".join(lines) + end

# name, typed subjects, items, bytes, extra options
cases = [
    ("plain.dat", 6000, 120, data(1, 6000, 120), []),
    ("cut.dat", 6000, 120, data(2, 4000, 120) + b"\x1a" + data(3, 100, 120), []),
    ("short.dat", 7000, 80, data(4, 5000, 80), []),
    ("long.dat", 3000, 150, data(5, 4000, 150) + b"x y z\n", []),
    ("bad.dat", 5000, 100, data(6, 3000, 100) + b"1 0 1 oops\n" + data(7, 2000, 100), []),
    ("table.dat", 6000, 120, data(8, 6000, 120),
     ["--subjects", "6000", "--items", "120", "--data", "table.dat",
      "--person-table", "persons.csv", "--listing", "table.lis"]),
    ("badopt.dat", 5000, 100, data(9, 4000, 100) + b"1 0 x\n" + data(10, 1000, 100),
     ["--subjects", "5000", "--items", "100", "--data", "badopt.dat"]),
]

for name, subjects, items, content, extra in cases:
    outcomes = {}
    for threads in (1, 2, 3, 8):
        run_dir = os.path.join(WORK, "%s-%d" % (name, threads))
        os.mkdir(run_dir)
        with open(os.path.join(run_dir, name), "wb") as f:
            f.write(content)
        answers = "" if extra else "%d\n%d\n%s\n" % (subjects, items, name)
        done = subprocess.run([PROX, "/E", "--threads", str(threads)] + extra,
                              input=answers.encode(), cwd=run_dir, capture_output=True)
        files = {}
        for entry in sorted(os.listdir(run_dir)):
            with open(os.path.join(run_dir, entry), "rb") as f:
                files[entry] = f.read()
        outcomes[threads] = (done.returncode, done.stdout, done.stderr, files)
    base = outcomes[1]
    if len(base[3]) < 2 and base[0] != 106:
        failures.append("%s: no listing with one thread (exit %d)" % (name, base[0]))
    for threads in (2, 3, 8):
        got = outcomes[threads]
        for what, a, b in (("exit code", base[0], got[0]), ("console", base[1], got[1]),
                           ("errors", base[2], got[2]), ("files", sorted(base[3]), sorted(got[3]))):
            if a != b:
                failures.append("%s: %s differs with %d threads" % (name, what, threads))
        for entry in base[3]:
            if base[3][entry] != got[3].get(entry):
                failures.append("%s: %s differs with %d threads" % (name, entry, threads))
    print("%s: exit %d, %d files, the same for 1, 2, 3 and 8 threads" % (name, base[0], len(base[3]))
          if not failures else "%s checked" % name)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
