#!/usr/bin/env bash
# The results files of --method cml as a script reads them, against the eRm
# reference data sets of tests/fixtures/erm (see the README there): every
# number of the item table, the person table and the summary against the
# exact CML maximum the fixture script computed (the `_exact` columns),
# within 1e-6, and against eRm's own numbers within the agreement the CML
# method promises (1e-4; 1e-3 for a zstd and the LR statistic) wherever eRm
# itself is closer than half of that to the exact value. A data set with no
# finite maximum: its reason, exit code 1, the files written with empty
# measures, the listing as without the option. The listing never changes
# with the method; a method other than prox or cml is a usage error.
# Prints the largest differences per quantity.
# Usage: cml_results_test.sh PROX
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
import csv, gzip, io, json, math, os, subprocess

PROX, WORK, FIXTURES = os.environ["PROX"], os.environ["WORK"], os.environ["FIXTURES"]
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def run(args):
    p = subprocess.run([PROX] + args, cwd=WORK, capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")

def rows(path):
    return list(csv.DictReader(io.StringIO(open(path, newline="").read())))

def number(cell):
    return float(cell) if cell != "" else math.nan

def summary_csv(name):
    return {r["key"]: r["value"] for r in rows(os.path.join(FIXTURES, name + "_summary.csv"))}

def data_file(name):
    # A data set kept compressed is read from a copy unpacked in WORK.
    path = os.path.join(FIXTURES, name + ".dat")
    if os.path.exists(path): return path
    unpacked = os.path.join(WORK, name + ".dat")
    if not os.path.exists(unpacked):
        with gzip.open(path + ".gz", "rb") as f, open(unpacked, "wb") as out: out.write(f.read())
    return unpacked

def analyse(name, method, prefix):
    s = summary_csv(name)
    args = ["/E", "--subjects", s["subjects"], "--items", s["items"],
            "--data", data_file(name), "--listing", prefix + ".lis",
            "--item-table", prefix + "_items.csv", "--person-table", prefix + "_persons.csv",
            "--summary", prefix + ".json"]
    if method: args += ["--method", method]
    return run(args)

# Largest |program - reference| per quantity, over all data sets; and per
# data set the largest differences with eRm, kept for the assertions.
EXACT, ERM = 1e-6, {"msq": 1e-4, "zstd": 1e-3, "lr": 1e-3}
worst_exact, worst_erm = {}, {}

class Gap:
    def __init__(self): self.exact = self.erm = self.erm_self = 0.0
    def add(self, got, exact, erm=math.nan):
        if not math.isnan(exact):
            self.exact = max(self.exact, abs(got - exact))
            if not math.isnan(erm): self.erm_self = max(self.erm_self, abs(erm - exact))
        if not math.isnan(erm): self.erm = max(self.erm, abs(got - erm))

def report(name, gaps):
    for quantity, gap in gaps.items():
        tol = ERM["zstd"] if "zstd" in quantity else ERM["lr"] if quantity == "lr" else ERM["msq"]
        check(gap.exact < EXACT, "%s %s: %.2g from the exact value" % (name, quantity, gap.exact))
        if gap.erm_self < tol / 2:
            check(gap.erm < tol, "%s %s: %.2g from eRm's" % (name, quantity, gap.erm))
        worst_exact[quantity] = max(worst_exact.get(quantity, 0), gap.exact)
        worst_erm[quantity] = max(worst_erm.get(quantity, 0), gap.erm)

FIT = ["infit_msq", "infit_zstd", "outfit_msq", "outfit_zstd"]

NAMES = ["a_misfit_1000x5", "b_100x30", "c_2000x50", "d_screened_500x20", "e_small_300x10",
         "f_10000x100", "g_200x200", "h_lr_left_out_150x12"]
for name in NAMES:
    code, out, err = analyse(name, "cml", name)
    check(code == 0, "%s: exit %d %s%s" % (name, code, out, err))
    code, _, _ = analyse(name, None, name + "_prox")
    check(open(os.path.join(WORK, name + ".lis"), "rb").read() ==
          open(os.path.join(WORK, name + "_prox.lis"), "rb").read(),
          "%s: the listing is the same with --method cml" % name)
    gaps = {q: Gap() for q in ["difficulty", "difficulty se", "item " + FIT[0], "item " + FIT[1],
                               "item " + FIT[2], "item " + FIT[3], "ML measure", "ML se", "WLE",
                               "WLE se", "person " + FIT[0], "person " + FIT[1],
                               "person " + FIT[2], "person " + FIT[3], "reliability", "log L",
                               "lr"]}

    ref = rows(os.path.join(FIXTURES, name + "_items.csv"))
    got = rows(os.path.join(WORK, name + "_items.csv"))
    check(len(got) == len(ref), "%s: one row per item" % name)
    for g, r in zip(got, ref):
        check(g["status"] == r["status"] and g["valid"] == r["valid"],
              "%s item %s: status and counts %s vs %s" % (name, r["item"], g, r))
        if r["status"] != "estimated":
            # (the table's `right` of an item set aside is not compared)
            check(g["measure"] == "" and g["se"] == "" and g["infit_msq"] == "",
                  "%s item %s set aside: empty measure and fit" % (name, r["item"]))
            continue
        check(g["right"] == r["right"], "%s item %s: right %s vs %s" % (name, r["item"], g["right"], r["right"]))
        gaps["difficulty"].add(number(g["measure"]), number(r["difficulty_exact"]), number(r["difficulty"]))
        gaps["difficulty se"].add(number(g["se"]), number(r["se_exact"]), number(r["se"]))
        for f in FIT:
            gaps["item " + f].add(number(g[f]), number(r[f + "_exact"]), number(r[f]))

    scores = rows(os.path.join(FIXTURES, name + "_scores.csv"))
    ref = rows(os.path.join(FIXTURES, name + "_persons.csv"))
    got = rows(os.path.join(WORK, name + "_persons.csv"))
    # (the persons files of the larger sets hold their first 1000 subjects)
    check(len(got) == int(summary_csv(name)["subjects"]) and len(ref) <= len(got),
          "%s: one row per subject" % name)
    for g, r in zip(got, ref):
        check([g[c] for c in ("code", "raw_score", "score", "status")] ==
              [r[c] for c in ("code", "raw_score", "score", "status")],
              "%s subject %s: %s vs %s" % (name, r["subject"], g, r))
        s = scores[int(r["score"])]
        gaps["WLE"].add(number(g["wle"]), number(s["wle"]))
        gaps["WLE se"].add(number(g["wle_se"]), number(s["wle_se"]))
        if r["status"] != "measured":
            # An extreme score is measured by its WLE, with no fit.
            check(g["measure"] == g["wle"] and g["se"] == g["wle_se"] and g["infit_msq"] == "",
                  "%s subject %s (%s): the WLE, no fit: %s" % (name, r["subject"], r["status"], g))
            continue
        gaps["ML measure"].add(number(g["measure"]), number(r["measure_exact"]), number(r["measure"]))
        gaps["ML se"].add(number(g["se"]), number(r["se_exact"]), number(r["se"]))
        for f in FIT:
            gaps["person " + f].add(number(g[f]), number(r[f + "_exact"]), number(r[f]))

    s = summary_csv(name)
    j = json.load(open(os.path.join(WORK, name + ".json"), encoding="utf-8"))
    c = j["counts"]
    check(j["method"] == "cml" and j["no_estimate"] is None, "%s: method and no_estimate" % name)
    check([c["subjects"], c["all_wrong"], c["all_right"], c["valid_subjects"], c["items_left"]] ==
          [int(s[k]) for k in ("subjects", "set_aside_all_wrong", "set_aside_all_right",
                               "valid_subjects", "items_left")], "%s counts %s" % (name, c))
    check(j["persons"]["n"] == int(s["subjects_estimated"]), "%s: persons n" % name)
    gaps["reliability"].add(j["persons"]["reliability"], float(s["sep_rel_exact"]), float(s["sep_rel"]))
    gaps["log L"].add(j["cml"]["log_likelihood"], float(s["loglik_exact"]), float(s["loglik"]))
    lr = j["cml"]["likelihood_ratio"]
    gaps["lr"].add(lr["statistic"], float(s["lr_exact"]), float(s["lr"]))
    check(lr["df"] == int(s["lr_df"]) and lr["median"] == float(s["lr_median"]) and
          lr["low"] == int(s["lr_low"]) and lr["high"] == int(s["lr_high"]),
          "%s LR df, median, groups: %s" % (name, lr))
    check(lr["items_left_out"] == [int(x) for x in s["lr_items_left_out"].split(";") if x],
          "%s LR items left out %s vs %r" % (name, lr["items_left_out"], s["lr_items_left_out"]))
    for key, ref_key in [("log_likelihood_low", "lr_loglik_low_exact"),
                         ("log_likelihood_high", "lr_loglik_high_exact"),
                         ("log_likelihood_whole", "lr_loglik_full_exact")]:
        check(abs(lr[key] - float(s[ref_key])) < EXACT, "%s LR %s %r vs %s" % (name, key, lr[key], s[ref_key]))
    check(abs(lr["p"] - float(s["lr_p_exact"])) < EXACT, "%s LR p %r vs %s" % (name, lr["p"], s["lr_p_exact"]))
    report(name, gaps)

# No finite maximum: the reason, exit 1, the files written with empty
# measures, the listing as without the option.
name = "i_no_maximum_80x6"
for lang, text in [("/E", "CML: no estimate: the likelihood has no finite maximum"),
                   ("", "CML: nessuna stima: la verosimiglianza non ha un massimo finito")]:
    s = summary_csv(name)
    args = ["--subjects", s["subjects"], "--items", s["items"],
            "--data", os.path.join(FIXTURES, name + ".dat"), "--listing", "i.lis",
            "--item-table", "i_items.csv", "--person-table", "i_persons.csv",
            "--summary", "i.json", "--method", "cml"] + ([lang] if lang else [])
    code, out, err = run(args)
    check(code == 1, "%s: exit %d" % (name, code))
    check(text in out and out.index(text) < out.index("Listing => "), "%s: the reason %r in %s" % (name, text, out))
    j = json.load(open(os.path.join(WORK, "i.json"), encoding="utf-8"))
    check(j["no_estimate"]["kind"] == "no-finite-maximum" and j["no_estimate"]["text"] in out,
          "%s: no_estimate %s" % (name, j["no_estimate"]))
    check(j["persons"] is None and j["cml"]["log_likelihood"] is None, "%s: no measures in the summary" % name)
    check(j["counts"]["valid_subjects"] == int(s["valid_subjects"]), "%s: counts still given" % name)
    check(all(r["measure"] == "" and r["status"] == "not-estimated" for r in rows(os.path.join(WORK, "i_items.csv"))),
          "%s: the item table has no measures" % name)
    persons = rows(os.path.join(WORK, "i_persons.csv"))
    check(len(persons) == 80 and all(r["measure"] == "" for r in persons), "%s: the person table" % name)
    listing = open(os.path.join(WORK, "i.lis"), "rb").read()
    code, out, err = run([a for a in args if a not in ("--method", "cml")])
    check(code == 0 and open(os.path.join(WORK, "i.lis"), "rb").read() == listing,
          "%s: the listing as without the option (PROX exit %d)" % (name, code))

# The default method is PROX; a method other than prox or cml is a usage error.
code, out, err = analyse("e_small_300x10", None, "e_default")
check(json.load(open(os.path.join(WORK, "e_default.json")))["method"] == "prox" and
      "cml" not in json.load(open(os.path.join(WORK, "e_default.json"))), "default method prox")
for lang, want in [("/E", "prox: option '--method' does not take the value 'x'"),
                   ("x", "prox: l'opzione '--method' non accetta il valore 'x'")]:
    before = sorted(os.listdir(WORK))
    code, out, err = run([lang, "--method", "x"])
    check(code == 64 and out == "" and err.splitlines()[0] == want, "--method x: %d %r" % (code, err))
    check(sorted(os.listdir(WORK)) == before, "--method x creates nothing")

print("largest |program - exact| and |program - eRm| per quantity (data sets %s):" %
      " ".join(n[0] for n in NAMES))
for q in worst_exact:
    print("  %-20s %9.1e %9.1e" % (q, worst_exact[q], worst_erm[q]))
if failures:
    print("%d failure(s)" % len(failures))
    raise SystemExit(1)
print("all checks passed")
PY
