#!/usr/bin/env bash
# A table with missing answers as a user runs it: no listing, one console
# line that says why and what was written, exit 0, and the results files of
# both methods. With --method cml the item table and the summary agree with
# eRm's RM and LRtest on the fixtures of tests/fixtures/erm (made by
# make_incomplete.R and make_missing_measures.R): difficulties and SEs within
# 1e-4, log L and the LR statistic within 1e-4; the person table's measures
# and fit within 1e-3 of those computed at eRm's own difficulties (which lie
# within eRm's distance of the exact maximum). The same table read as TSV
# gives the same results files.
# Usage: missing_answers_test.sh PROX
set -u
PROX=$(realpath "$1")
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v python3 >/dev/null; then
  echo "SKIPPED: python3 is not installed (tools/setup test installs it)"
  exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export PROX WORK FIXTURES="$ROOT/tests/fixtures/erm"
exec python3 - <<'PY'
import csv, io, json, math, os, shutil, subprocess

PROX, WORK, FIXTURES = os.environ["PROX"], os.environ["WORK"], os.environ["FIXTURES"]
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def run(args, cwd):
    p = subprocess.run([PROX] + args, cwd=cwd, capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")

def rows(path):
    return list(csv.DictReader(io.StringIO(open(path, newline="").read())))

def keyed(path):
    return {r["key"]: r["value"] for r in rows(path)}

def close(a, b, tol):
    return math.isfinite(a) and math.isfinite(b) and abs(a - b) <= tol

def fresh(name):
    d = os.path.join(WORK, name)
    os.makedirs(d)
    return d

# The run as a user types it: exit 0, no listing, the console line.
for lang, words in (([], "mancano"), (["/E"], "Answers are missing")):
    d = fresh("console" + "".join(lang).replace("/", ""))
    shutil.copy(os.path.join(FIXTURES, "j_missing_400x10.csv"), d)
    code, out, err = run(lang + ["--data", "j_missing_400x10.csv", "--item-table", "i.csv",
                                 "--summary", "s.json"], d)
    check(code == 0, f"{lang}: exit {code}, {err}")
    check(sorted(os.listdir(d)) == ["i.csv", "j_missing_400x10.csv", "s.json"],
          f"{lang}: files {sorted(os.listdir(d))}")
    line = [l for l in out.splitlines() if "648" in l]
    check(len(line) == 1 and words.lower() in line[0].lower() and "i.csv" in line[0]
          and "s.json" in line[0], f"{lang}: console {out!r}")
    summary = json.load(open(os.path.join(d, "s.json")))
    check(summary["listing"] is None and summary["counts"]["missing_answers"] == 648,
          "summary: listing and missing answers")
    check(summary["alpha"] is None and summary["alpha_no_estimate"] == "missing-answers",
          "summary: KR-20 left empty with its reason")

# CML against eRm.
for name in ("j_missing_400x10", "k_booklets_600x12"):
    d = fresh("cml_" + name)
    shutil.copy(os.path.join(FIXTURES, name + ".csv"), d)
    code, out, err = run(["/E", "--data", name + ".csv", "--method", "cml", "--item-table",
                          "i.csv", "--summary", "s.json"], d)
    check(code == 0, f"{name}: exit {code}, {out} {err}")
    items = rows(os.path.join(d, "i.csv"))
    ref = rows(os.path.join(FIXTURES, name + "_items.csv"))
    worst = 0.0
    for got, want in zip(items, ref):
        for g, w in (("measure", "difficulty"), ("se", "se")):
            diff = abs(float(got[g]) - float(want[w]))
            worst = max(worst, diff)
            check(diff <= 1e-4, f"{name} item {want['item']} {g}: {got[g]} vs eRm {want[w]}")
    check(len(items) == len(ref), f"{name}: {len(items)} item rows")
    summary = json.load(open(os.path.join(d, "s.json")))
    want = keyed(os.path.join(FIXTURES, name + "_summary.csv"))
    cml = summary["cml"]
    check(close(cml["log_likelihood"], float(want["loglik"]), 1e-4),
          f"{name}: log L {cml['log_likelihood']} vs {want['loglik']}")
    if "lr" in want:
        lr = cml["likelihood_ratio"]
        check(close(lr["statistic"], float(want["lr"]), 1e-4),
              f"{name}: LR {lr['statistic']} vs {want['lr']}")
        check(lr["df"] == int(want["lr_df"]), f"{name}: LR df {lr['df']}")
    print(f"{name}: largest difference from eRm {worst:.1e}")

# The persons at eRm's difficulties: the measures over each subject's own items.
name = "m_random_300x10"
d = fresh("persons")
shutil.copy(os.path.join(FIXTURES, name + ".csv"), d)
code, out, err = run(["/E", "--data", name + ".csv", "--method", "cml", "--person-table",
                      "p.csv"], d)
check(code == 0, f"{name}: exit {code}, {err}")
got = rows(os.path.join(d, "p.csv"))
ref = rows(os.path.join(FIXTURES, name + "_persons.csv"))
check(len(got) == len(ref), f"{name}: {len(got)} person rows")
worst = 0.0
for g, w in zip(got, ref):
    check(g["status"] == w["status"], f"{name} subject {w['subject']}: status {g['status']}")
    if w["status"] != "measured":
        continue
    for col, tol in (("measure", 1e-3), ("se", 1e-3), ("wle", 1e-3), ("infit_msq", 1e-3),
                     ("outfit_msq", 1e-3)):
        exact = w.get(col + "_exact") or w[col]
        diff = abs(float(g[col]) - float(exact))
        worst = max(worst, diff)
        check(diff <= tol, f"{name} subject {w['subject']} {col}: {g[col]} vs {exact}")
print(f"{name}: largest difference in a person's measure or fit {worst:.1e}")

# The same table as TSV gives the same files, for both methods.
for method in ("prox", "cml"):
    outs = []
    for fmt in ("csv", "tsv"):
        d = fresh(f"{method}_{fmt}")
        src = os.path.join(FIXTURES, "j_missing_400x10.csv")
        text = open(src).read()
        if fmt == "tsv":
            text = text.replace(",", "\t")
        open(os.path.join(d, "data." + fmt), "w").write(text)
        code, out, err = run(["/E", "--data", "data." + fmt, "--method", method, "--item-table",
                              "i.csv", "--person-table", "p.csv"], d)
        check(code == 0, f"{method} {fmt}: exit {code}")
        outs.append([open(os.path.join(d, f), "rb").read() for f in ("i.csv", "p.csv")])
    check(outs[0] == outs[1], f"{method}: CSV and TSV give the same files")

print("FAILED" if failures else "passed", len(failures), "failures")
raise SystemExit(1 if failures else 0)
PY
