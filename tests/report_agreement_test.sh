#!/usr/bin/env bash
# The HTML report and the results tables of one run say the same: each
# item's status in the report's item table and in the item table (a Guttman
# pattern that CML cannot estimate, and an estimated run), the persons'
# count, mean and SD in the report and in the summary (both methods), and
# the records missing from the file, without measures in the person table
# and outside the report's histogram.
# Usage: report_agreement_test.sh PROX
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
import csv, json, math, os, re, subprocess

PROX, WORK = os.environ["PROX"], os.environ["WORK"]
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def run(name, subjects, items, extra):
    args = [PROX, "--subjects", str(subjects), "--items", str(items), "--data", name + ".dat",
            "--listing", name + ".lis", "--report", name + ".html", "--item-table",
            name + "_items.csv", "--person-table", name + "_persons.csv", "--summary",
            name + ".json"] + extra
    p = subprocess.run(args, cwd=WORK, capture_output=True, timeout=60)
    return p.returncode

def write(name, rows):
    with open(os.path.join(WORK, name + ".dat"), "w") as f:
        f.write("".join(rows))

def rasch_rows(n, k, seed=12345):
    rows = []
    for i in range(n):
        theta = -2.5 + 5 * (i + 0.5) / n
        answers = []
        for j in range(k):
            seed = seed * 16807 % 2147483647
            p = 1 / (1 + math.exp((-2 + 4 * (j + 0.5) / k) - theta))
            answers.append("1" if seed / 2147483647 < p else "0")
        rows.append("%d %s\n" % (1000 + i, " ".join(answers)))
    return rows

def page(name):
    return open(os.path.join(WORK, name + ".html"), encoding="utf-8").read()

def table(name):
    with open(os.path.join(WORK, name), newline="") as f:
        return list(csv.DictReader(f))

def report_statuses(html):
    statuses = re.findall(r'data-item-status="([a-z-]+)"', html)
    return {j + 1: status for j, status in enumerate(statuses)}

def table_statuses(name):
    return {int(r["item"]): r["status"] for r in table(name + "_items.csv")}

# A Guttman pattern on 3 items: item 1 right for all, item 3 for none, and
# item 2 splits the subjects perfectly: CML has no estimate.
write("guttman", ["1 1 0 0\n", "2 1 0 0\n", "3 1 1 0\n", "4 1 0 0\n", "5 1 1 0\n", "6 1 1 0\n"])
for method in ("cml", "prox"):
    status = run("guttman", 6, 3, ["--method", method])
    check(status == 1, "guttman %s: exit %d, not 1 (no estimate)" % (method, status))
    got, want = report_statuses(page("guttman")), table_statuses("guttman")
    check(want.get(2) == "not-estimated", "guttman %s: item table %s" % (method, want))
    check(got == want, "guttman %s: report %s, item table %s" % (method, got, want))

# 200 subjects on 5 items, some extreme: the persons' moments of the report
# are the summary's.
write("spread", rasch_rows(200, 5))
for method in ("prox", "cml"):
    status = run("spread", 200, 5, ["--method", method])
    check(status == 0, "spread %s: exit %d" % (method, status))
    html = page("spread")
    got, want = report_statuses(html), table_statuses("spread")
    check(got == want and set(want.values()) == {"estimated"},
          "spread %s: report %s, item table %s" % (method, got, want))
    card = re.search(r'id="person-moments" data-n="(\d+)" data-mean="([^"]*)" data-sd="([^"]*)"',
                     html)
    persons = json.load(open(os.path.join(WORK, "spread.json")))["persons"]
    check(card is not None, "spread %s: no person-moments card" % method)
    if card:
        n, mean, sd = int(card.group(1)), float(card.group(2)), float(card.group(3))
        check(n == persons["n"], "spread %s: report n %d, summary %s" % (method, n, persons["n"]))
        check("%.2f" % persons["mean"] == card.group(2),
              "spread %s: report mean %s, summary %r" % (method, card.group(2), persons["mean"]))
        check("%.2f" % persons["sd"] == card.group(3),
              "spread %s: report SD %s, summary %r" % (method, card.group(3), persons["sd"]))
        rows = table("spread_persons.csv")
        measured = [float(r["measure"]) for r in rows if r["status"] == "measured"]
        check(n == len(measured) and n < 200,
              "spread %s: %d measured subjects in the person table, %d in the report"
              % (method, len(measured), n))
        check(abs(sum(measured) / len(measured) - mean) <= 0.005,
              "spread %s: the person table's measured subjects average %f, the report says %s"
              % (method, sum(measured) / len(measured), card.group(2)))

# Forty records in the file, 44 typed: four missing records, without
# measures in the person table and outside the report's histogram.
write("short", rasch_rows(40, 5, seed=777))
for method in ("prox", "cml"):
    status = run("short", 44, 5, ["--method", method])
    check(status == 0, "short %s: exit %d" % (method, status))
    rows = table("short_persons.csv")
    missing = [r for r in rows if r["status"] == "missing"]
    check(len(missing) == 4, "short %s: %d missing rows" % (method, len(missing)))
    for r in missing:
        empty = all(r[key] == "" for key in ("measure", "se", "wle", "wle_se"))
        check(empty, "short %s: missing subject %s has %s" % (method, r["subject"], r))
    html = page("short")
    drawn = sum(int(c) for c in re.findall(r'class="person-bin" data-count="(\d+)"', html))
    check(drawn == 40, "short %s: the histogram holds %d subjects, 40 were read" % (method, drawn))

if failures:
    print("%d failure(s)" % len(failures))
    raise SystemExit(1)
print("the report and the tables agree")
PY
