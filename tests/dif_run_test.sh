#!/usr/bin/env bash
# Whole runs with --group, as a script reads their results: the DIF table
# and the summary's "groups" against eRm's LRtest and Waldtest and R's
# mantelhaen.test on the data sets of tests/fixtures/erm/make_dif.R (its
# README says what the files hold): two groups complete (the pattern path)
# and with missing answers, three groups, and an item eRm leaves out, and
# the report's section on the groups. Then
# the console's line on the subjects without a group in both languages,
# and the errors: a group column with one value or naming an item (data
# error 65, no file created), --dif-table without --group and --group with
# a classic file (usage error 64).
# Usage: dif_run_test.sh PROX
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
    return p.returncode, p.stdout.decode("cp437"), p.stderr.decode("utf-8", "replace")

def rows(path):
    return list(csv.DictReader(io.StringIO(open(path, newline="", encoding="utf-8").read())))

def number(cell):
    return float(cell) if cell not in ("", None) else math.nan

# eRm stops its iterations about 1e-5 logits from the exact maximum.
ESTIMATE = 1e-4

def near(got, want, tol, what):
    if math.isnan(want):
        check(math.isnan(got), f"{what}: {got}, none wanted")
    else:
        check(not math.isnan(got) and abs(got - want) <= tol, f"{what}: {got}, eRm {want}")

def near_p(got, want, what):
    # p values as their logarithms: tiny ones agree in their digits too.
    if math.isnan(want):
        check(math.isnan(got), f"{what}: {got}, none wanted")
        return
    check(got > 0 and want > 0 and abs(math.log(got) - math.log(want)) <= 2e-3 * max(1.0, abs(math.log(want))) or abs(got - want) < 1e-6,
          f"{what}: {got}, eRm {want}")

def check_data_set(name, extra_args):
    folder = os.path.join(WORK, name + "_" + str(len(extra_args)))
    os.makedirs(folder)
    shutil.copy(os.path.join(FIXTURES, name + ".csv"), folder)
    code, out, err = run(["/E", "--data", name + ".csv", "--group", "group", "--dif-table",
                          "dif.csv", "--summary", "s.json", "--report", "r.html"] + extra_args,
                         folder)
    check(code == 0, f"{name}: exit {code} {err}")
    if code != 0:
        return
    want = {int(r["item"]): r for r in rows(os.path.join(FIXTURES, name + "_items.csv"))}
    summary = {r["key"]: r["value"] for r in rows(os.path.join(FIXTURES, name + "_summary.csv"))}
    groups = int(summary["groups"])
    table = rows(os.path.join(folder, "dif.csv"))
    check(len(table) == groups * len(want), f"{name}: {len(table)} rows")
    for row in table:
        j, g = int(row["item"]), int(row["group"])
        w = want[j]
        what = f"{name} item {j} group {g}"
        near(number(row["measure"]), number(w[f"difficulty_{g}"]), ESTIMATE, what + " measure")
        near(number(row["se"]), number(w[f"se_{g}"]), ESTIMATE, what + " se")
        equal_p = "wald_p" if groups == 2 else "chi_p"
        near_p(number(row["p_equal"]), number(w[equal_p]), what + " p_equal")
        near_p(number(row["holm_p_equal"]), number(w["holm_p"]), what + " holm_p_equal")
        if g == 0:
            check(row["contrast"] == "" and row["mh_chi2"] == "", what + ": contrast on reference")
            continue
        near(number(row["contrast"]), number(w[f"contrast_{g}"]), ESTIMATE, what + " contrast")
        near(number(row["contrast_se"]), number(w[f"contrast_se_{g}"]), ESTIMATE, what + " contrast_se")
        near_p(number(row["holm_p"]), number(w[f"contrast_holm_{g}"]), what + " holm_p")
        near(number(row["mh_chi2"]), number(w[f"mh_chi_{g}"]), 1e-9, what + " mh_chi2")
        odds = number(w[f"mh_odds_{g}"])
        if odds > 0 and math.isfinite(odds):
            near(number(row["mh_delta"]), -2.35 * math.log(odds), 1e-9, what + " mh_delta")
        check(row["ets_class"] == w[f"mh_class_{g}"], what + f" class {row['ets_class']}")
    s = json.load(open(os.path.join(folder, "s.json"), encoding="utf-8"))["groups"]
    check(s["column"] == "group", f"{name}: column {s['column']}")
    check([x["name"] for x in s["groups"]] == [str(g) for g in range(groups)], f"{name}: groups")
    check(s["ungrouped"] == int(summary["ungrouped"]), f"{name}: ungrouped {s['ungrouped']}")
    left_out = [int(x) for x in summary["items_left_out"].split(";") if x]
    check(s["items_left_out"] == left_out, f"{name}: left out {s['items_left_out']}")
    lr = s["likelihood_ratio"]
    near(lr["statistic"], float(summary["lr"]), 1e-3, name + " LR")
    check(lr["df"] == int(summary["lr_df"]), f"{name}: LR df {lr['df']}")
    flagged = sorted(j for j, w in want.items() if number(w["holm_p"]) < 0.05)
    check([f["item"] for f in s["flagged"]] == flagged, f"{name}: flagged {s['flagged']}")
    page = open(os.path.join(folder, "r.html"), encoding="utf-8").read()
    check('<section id="dif">' in page, f"{name}: the report has no section on the groups")
    if "written:" in out:  # a run without a listing names the files it wrote
        check("dif.csv" in out.split("written:")[1], f"{name}: the DIF table not named: {out!r}")
    ungrouped_line = f"{summary['ungrouped']} subjects without a group in group are left out"
    check((ungrouped_line in out) == (summary["ungrouped"] != "0"), f"{name}: console {out!r}")

for name in ("dif_two_2025x20", "dif_missing_2000x20", "dif_three_2100x15", "dif_left_out_300x8"):
    check_data_set(name, [])
check_data_set("dif_two_2025x20", ["--method", "cml", "--threads", "3"])

# The Italian line on the subjects without a group.
folder = os.path.join(WORK, "italian")
os.makedirs(folder)
shutil.copy(os.path.join(FIXTURES, "dif_two_2025x20.csv"), folder)
code, out, err = run(["--data", "dif_two_2025x20.csv", "--group", "2"], folder)
check(code == 0 and "25 soggetti senza gruppo in group sono esclusi dai test dei gruppi." in out,
      f"Italian: {code} {out!r}")
code, out, err = run(["--data", "dif_two_2025x20.csv", "--report", "plain.html"], folder)
check(code == 0 and '<section id="dif">' not in open(os.path.join(folder, "plain.html"),
                                                     encoding="utf-8").read(),
      "without --group the report has no section on the groups")

# Errors: nothing is created.
def write(folder, name, text):
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write(text)

cases = [
    (["--data", "one.csv", "--group", "sex"], 65,
     "--group sex has one value, F: give a column with two or more groups."),
    (["--data", "one.csv", "--group", "sex", "--item-columns", "2-4"], 65,
     "--group sex: the column is an item or the identifier"),
    (["--data", "one.csv", "--dif-table", "d.csv"], 64, "option '--dif-table' needs --group"),
    (["--data", "one.dat", "--group", "sex"], 64, "option '--group' is for tables"),
]
for args, want_code, text in cases:
    folder = os.path.join(WORK, "error_%d" % cases.index((args, want_code, text)))
    os.makedirs(folder)
    write(folder, "one.csv", "id,sex,Q1,Q2\r\n1,F,0,1\r\n2,F,1,0\r\n3,NA,1,1\r\n")
    write(folder, "one.dat", "1 0 1\r\n")
    before = sorted(os.listdir(folder))
    code, out, err = run(["/E"] + args + ["--summary", "s.json", "--dif-table", "d.csv"]
                         if "--dif-table" not in args else ["/E"] + args, folder)
    check(code == want_code, f"{args}: exit {code}, {want_code} wanted")
    check(text in out + err, f"{args}: {out!r} {err!r}")
    check(sorted(os.listdir(folder)) == before, f"{args}: files {sorted(os.listdir(folder))}")

print("%d failures" % len(failures))
raise SystemExit(1 if failures else 0)
PY
