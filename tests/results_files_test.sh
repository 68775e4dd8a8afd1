#!/usr/bin/env bash
# The results files as a script reads them: the CSV tables through Python's
# csv module, the summary through its json module, checked against the
# listing's printed values; the options' usage errors, the guard between the
# run's files, a table that cannot be written, and the warnings on the data.
# Usage: results_files_test.sh PROX
set -u
PROX=$(realpath "$1")
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v python3 >/dev/null; then
  echo "SKIPPED: python3 is not installed (tools/setup test installs it)"
  exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$ROOT/examples/esempio.dat" "$ROOT/tests/fixtures/fit/misfit_1000x5.dat" "$WORK/"
export PROX WORK
exec python3 - <<'PY'
import csv, io, json, os, subprocess, sys

PROX, WORK = os.environ["PROX"], os.environ["WORK"]
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def run(args, stdin=b"", cwd=WORK, prefix=""):
    cmd = prefix + " exec " + " ".join(["'%s'" % a.replace("'", "'\\''") for a in [PROX] + args])
    p = subprocess.run(["bash", "-c", cmd], input=stdin, cwd=cwd, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")

def listing_tables(name):
    text = open(os.path.join(WORK, name), "rb").read().decode("cp437").split("\r\n")
    items, scores = {}, {}
    section = None
    for line in text:
        f = line.split()
        if line.startswith("Item  si"): section = "items"; continue
        if line.startswith("Pattern   r"): section = "scores"; continue
        if "probabilities" in line.lower() or line.strip() == "Item": section = None
        if section == "items" and len(f) == 7:
            items[int(f[0])] = [float(x) for x in f[2:5]] + [f[6]]
        if section == "scores" and len(f) == 7:
            scores[int(f[1])] = [float(f[2]), float(f[3])]
    return items, scores

def table(name):
    return list(csv.DictReader(io.StringIO(open(os.path.join(WORK, name), newline="").read())))

# 1. The three answers as options: no standard input needed, and the same
#    transcript and listing as typed answers give.
code, typed_out, _ = run(["/E"], b"30\n8\nesempio.dat\n")
typed_listing = open(os.path.join(WORK, "ESEMPIO.LIS"), "rb").read()
os.remove(os.path.join(WORK, "ESEMPIO.LIS"))
code, out, err = run(["--subjects", "30", "/E", "--items=8", "--data", "esempio.dat",
                      "--item-table", "items.csv", "--person-table", "persons.csv",
                      "--summary", "run.json"], b"")
check(code == 0, "complete run with options exits 0: %d %s" % (code, err))
check(out == typed_out, "the transcript is as if typed:\n%s\n---\n%s" % (out, typed_out))
check(open(os.path.join(WORK, "ESEMPIO.LIS"), "rb").read() == typed_listing,
      "the listing is the same with the answers as options")

# 2. The tables agree with the listing to its decimals; every item and subject has its row.
items_l, scores_l = listing_tables("ESEMPIO.LIS")
items = table("items.csv")
check([r["item"] for r in items] == [str(j) for j in range(1, 9)], "one row per item, in order")
for r in items:
    delta, se, chi, p = items_l[int(r["item"])]
    check(round(float(r["measure"]), 3) == delta, "item %s measure %s vs %s" % (r["item"], r["measure"], delta))
    check(round(float(r["se"]), 3) == se, "item %s se" % r["item"])
    check(round(float(r["chi2"]), 3) == chi, "item %s chi2" % r["item"])
    check("%.3f" % float(r["p"]) == p, "item %s p %s vs %s" % (r["item"], r["p"], p))
    check(r["status"] == "estimated" and r["valid"] == "28", "item %s status and valid" % r["item"])
persons = table("persons.csv")
codes = [line.split()[0] for line in open(os.path.join(WORK, "esempio.dat")) if line.strip()]
check([r["code"] for r in persons] == codes[:30], "one row per subject, in file order")
for r in persons:
    if r["status"] == "measured":
        beta, se = scores_l[int(r["score"])]
        check(round(float(r["measure"]), 3) == beta, "subject %s measure" % r["subject"])
        check(r["infit_msq"] != "" and r["outfit_zstd"] != "", "subject %s has its fit" % r["subject"])
    else:
        check(r["status"] in ("extreme-low", "extreme-high"), "subject %s status %s" % (r["subject"], r["status"]))
        check(r["infit_msq"] == "" and r["measure"] != "", "extreme subject %s: a measure, no fit" % r["subject"])
check(sum(r["status"] != "measured" for r in persons) == 2, "two subjects set aside")
summary = json.load(open(os.path.join(WORK, "run.json"), encoding="utf-8"))
check(summary["counts"]["subjects"] == 30 and summary["counts"]["valid_subjects"] == 28,
      "summary counts: %s" % summary["counts"])
check(summary["method"] == "prox" and summary["language"] == "en" and summary["no_estimate"] is None,
      "summary method, language, no_estimate")
check(0 < summary["persons"]["reliability"] < 1 and 0 < summary["alpha"] < 1, "reliability and alpha")

# 3. The item made unrelated to ability is flagged.
code, out, err = run(["--subjects", "1000", "--items", "5", "--data", "misfit_1000x5.dat",
                      "--item-table", "misfit.csv"])
m = {r["item"]: r for r in table("misfit.csv")}
check(float(m["5"]["outfit_zstd"]) > 2 and float(m["5"]["infit_zstd"]) > 2,
      "item 5 misfits: %s" % m["5"])
check(all(float(m[j]["outfit_zstd"]) < 2 for j in "1234"), "items 1-4 do not misfit")

# An item set aside: its row, its status, its right answers.
with open(os.path.join(WORK, "screened.dat"), "w") as f:
    f.write("1 1 0 1\n2 0 1 1\n3 1 1 1\n4 0 0 0\n5 1 0 1\n6 0 1 1\n")
code, out, err = run(["--subjects=6", "--items=3", "--data=screened.dat", "--item-table=s.csv"])
rows = table("s.csv")
check([(r["item"], r["right"], r["valid"], r["status"]) for r in rows] ==
      [("1", "2", "4", "estimated"), ("2", "2", "4", "estimated"), ("3", "4", "4", "all-right")],
      "screened item rows: %s" % rows)
check(rows[2]["measure"] != "" and rows[2]["infit_msq"] == "" and rows[2]["chi2"] == "",
      "a screened item has its extrapolated measure and no fit")

# 4. Usage errors: a message naming the option, the usage line, exit 64, nothing created.
for args, option in [(["--frob"], "--frob"), (["--data"], "--data"), (["--listing="], "--listing"),
                     (["--help=1"], "--help"), (["--data", "a", "--data", "b"], "--data"),
                     (["--summary", "--items", "3"], "--summary"), (["--data="], "--data"),
                     (["--subjects", ""], "--subjects"), (["\u2014subjects", "30"], "--subjects"),
                     (["\u2212\u2212data=esempio.dat"], "--data"),
                     (["--items", "8", "stray"], "'stray'")]:
    before = sorted(os.listdir(WORK))
    code, out, err = run(["/E"] + args, b"30\n8\nesempio.dat\n")
    lines = err.splitlines()
    check(code == 64 and out == "" and len(lines) == 2 and option in lines[0]
          and lines[1].startswith("usage: prox"), "usage error %s: %d %r" % (args, code, err))
    check(sorted(os.listdir(WORK)) == before, "usage error %s creates nothing" % args)
code, out, err = run(["--frob"])
check(err.startswith("prox: opzione sconosciuta") and "uso: prox" in err, "Italian usage error")
code, out, err = run(["--help", "/E"])
check(code == 0 and out.startswith("usage: prox") and "--person-table" in out, "--help")
code, out, err = run(["--version"])
check(code == 0 and out == "prox 1.0 - Rasch analysis by PROX\n", "--version: %r" % out)

# 5. No file of the run may be another: exit 5, a notice naming the two, nothing created.
data = open(os.path.join(WORK, "esempio.dat"), "rb").read()
for extra, notice in [(["--item-table", "esempio.dat"], "The data file and the item table"),
                      (["--person-table", "p.csv", "--summary", "p.csv"], "The person table and the summary"),
                      (["--listing", "l.lis", "--item-table", "./l.lis"], "The listing and the item table")]:
    for name in ("ESEMPIO.LIS", "l.lis", "p.csv"):
        if os.path.exists(os.path.join(WORK, name)): os.remove(os.path.join(WORK, name))
    before = sorted(os.listdir(WORK))
    code, out, err = run(["/E", "--subjects=30", "--items=8", "--data=esempio.dat"] + extra)
    check(code == 5 and notice in out and "Runtime error 005" in out, "clash %s: %d %s" % (extra, code, out))
    check(sorted(os.listdir(WORK)) == before, "clash %s creates nothing" % extra)
check(open(os.path.join(WORK, "esempio.dat"), "rb").read() == data, "the data file is untouched")

# 6. A table that cannot be written whole: 101, nothing left under its name.
code, out, err = run(["/E", "--subjects=30", "--items=8", "--data=esempio.dat",
                      "--listing", "big.lis", "--person-table", "full.csv"], prefix="ulimit -f 4;")
check(code == 101 and "Runtime error 101 at 0004:0020." in out, "file-size limit: %d %s" % (code, out))
check(not any(n.startswith("full.csv") for n in os.listdir(WORK)), "no table and no stray file")
code, out, err = run(["/E", "--subjects=30", "--items=8", "--data=esempio.dat", "--summary", "/dev/full"])
check(code == 101, "summary to /dev/full: %d" % code)

# 7. Warnings on the data, in the run's language, before the listing line.
with open(os.path.join(WORK, "short.dat"), "w") as f:
    f.write("1 1 0 1\n2 0 9 1\n3 1 1 0\n")
for lang, texts in [(["/E"], ["2 record(s) missing", "1 answer(s) other than 0 and 1 read as right (the first: 9)"]),
                    ([], ["2 record mancanti", "1 risposte diverse da 0 e 1 lette come esatte (la prima: 9)"])]:
    code, out, err = run(lang + ["--subjects=5", "--items=3", "--data=short.dat", "--summary=w.json"])
    tail = out[out.index("Input file") if "Input file" in out else 0:]
    for t in texts:
        check(t in out and out.index(t) < out.index("Listing => "), "warning %r in %s" % (t, out))
    kinds = [w["kind"] for w in json.load(open(os.path.join(WORK, "w.json")))["warnings"]]
    check(kinds == ["missing-records", "other-answers"], "summary warnings %s" % kinds)
with open(os.path.join(WORK, "lines.dat"), "w") as f:
    f.write("1 1 0 1\n2 0 1 1 0\n3 1 1\n0 1 0\n4 0 0 1\n")
code, out, err = run(["/E", "--subjects=3", "--items=3", "--data=lines.dat"])
check("Warning: 2 line(s) of the data file do not hold a code and one answer per item (the first: line 2)."
      in out, "lines of the wrong length: %s" % out)
with open(os.path.join(WORK, "long.dat"), "w") as f:
    f.write("1 1 0 1\n2 0 1 1\n3 1 1 0\n4 0 0 1\n")
code, out, err = run(["/E", "--subjects=3", "--items=3", "--data=long.dat"])
check("values remain in the data file after the last record" in out, "values after the last record")
with open(os.path.join(WORK, "bad.dat"), "w") as f:
    f.write("1 1 0\n2 0 1\n3 x1 1\n")
for lang, notice in [(["/E"], "Not a number: 'x1' (record 3, answer 1, line 3)."),
                     ([], "Non \u00e8 un numero: 'x1' (record 3, risposta 1, riga 3).")]:
    code, out, err = run(lang + ["--subjects=3", "--items=2", "--data=bad.dat"])
    check(code == 106 and notice + "\nRuntime error 106 at 0002:0020." in out, "106 located: %s" % out)
code, out, err = run(["/E"], b"3\n2\nbad.dat\n")
check(code == 106 and "Not a number" not in out, "a run without options: the report alone")
code, out, err = run(["/E"], b"3\n3\nlong.dat\n")
check("Warning" not in out, "a run without options shows no warning")

if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
print("every check passed")
PY
