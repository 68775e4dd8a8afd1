#!/usr/bin/env bash
# Whole runs of the partial credit and rating scale models (--model pcm|rsm
# --method cml) as a script reads their results files, against eRm's PCM
# and RSM on eRm's own pcmdat, pcmdat2 and rsmdat and on simulated tables
# (tests/fixtures/erm, made by make_polytomous_runs.R; its README says what
# the files hold): the item table (locations, thresholds and their SEs, fit,
# disordered thresholds), the person table (ML and WLE measures with their
# SEs, fit), the category table (the valid subjects' counts and average
# measures, fit, thresholds, the disordered ones flagged) and the summary
# (model, counts, npar, log-likelihood, Andersen's LR test at the median,
# person reliability, the rating scale's shared thresholds). The files are
# the same with 1 and 7 threads, and without --model as with --model pcm.
#
# Every number within 1e-6 of the exact CML maximum the fixture script
# computed (its `_exact` columns), and within eRm's own distance from that
# maximum (the largest over the quantity in the data set) plus 1e-6 of
# eRm's number. Prints the largest differences per quantity.
# Usage: polytomous_erm_test.sh PROX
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
    return list(csv.DictReader(io.StringIO(open(path, newline="", encoding="utf-8").read())))

def number(cell):
    return float(cell) if cell not in ("", None) else math.nan

def close(got, want, tol):
    return got is not None and not math.isnan(got) and abs(got - want) < tol

def flag(cell):
    # A yes/no column, however the table spells it.
    return cell.strip().lower() in ("1", "yes", "true", "disordered")

def summary_csv(name):
    return {r["key"]: r["value"] for r in rows(os.path.join(FIXTURES, name + "_summary.csv"))}

EXACT = 1e-6

class Gap:
    # Largest |program - exact|, |program - eRm| and |eRm - exact| of one
    # quantity in one data set.
    def __init__(self): self.exact = self.erm = self.erm_self = 0.0
    def add(self, got, exact, erm=math.nan, what=""):
        if got is None: got = math.nan  # a JSON null
        if math.isnan(got):
            check(math.isnan(exact), "%s: empty, want %r" % (what, exact))
            return
        if math.isnan(exact) and math.isnan(erm):
            check(False, "%s: %r where the reference has none" % (what, got))
            return
        if not math.isnan(exact):
            self.exact = max(self.exact, abs(got - exact))
            if not math.isnan(erm): self.erm_self = max(self.erm_self, abs(erm - exact))
        if not math.isnan(erm): self.erm = max(self.erm, abs(got - erm))

worst = {}

def report(name, gaps):
    for quantity, gap in gaps.items():
        check(gap.exact < EXACT, "%s %s: %.2g from the exact value" % (name, quantity, gap.exact))
        check(gap.erm <= gap.erm_self + EXACT, "%s %s: %.2g from eRm's, which is %.2g from the exact value"
              % (name, quantity, gap.erm, gap.erm_self))
        w = worst.setdefault(quantity, [0.0, 0.0, 0.0])
        w[0], w[1], w[2] = max(w[0], gap.exact), max(w[1], gap.erm), max(w[2], gap.erm_self)

FIT = ["infit_msq", "infit_zstd", "outfit_msq", "outfit_zstd"]
NAMES = ["run_pcmdat_pcm", "run_pcmdat2_pcm", "run_pcmdat2_rsm", "run_rsmdat_rsm", "run_rsmdat_pcm",
         "run_sim_pcm_na_500x8", "run_sim_rsm_400x10", "run_sim_pcm_disordered_600x6"]

for name in NAMES:
    s = summary_csv(name)
    d = os.path.join(WORK, name)
    os.makedirs(d)
    shutil.copy(os.path.join(FIXTURES, name + ".csv"), d)
    code, out, err = run(["/E", "--data", name + ".csv", "--model", s["model"], "--method", "cml",
                          "--item-table", "i.csv", "--person-table", "p.csv",
                          "--category-table", "c.csv", "--summary", "s.json"], d)
    check(code == 0, "%s: exit %d %s%s" % (name, code, out, err))
    if code != 0 or not all(os.path.exists(os.path.join(d, f)) for f in ("i.csv", "p.csv", "c.csv", "s.json")):
        continue
    gaps = {q: Gap() for q in ["location", "location se", "threshold", "threshold se"] +
            ["item " + f for f in FIT] + ["ptmeasure", "ML measure", "ML se", "WLE", "WLE se"] +
            ["person " + f for f in FIT] +
            ["category average measure", "category infit_msq", "category outfit_msq",
             "category threshold", "category threshold se", "reliability", "log L", "lr"]}

    # Items.
    ref = rows(os.path.join(FIXTURES, name + "_items.csv"))
    got = rows(os.path.join(d, "i.csv"))
    check(len(got) == len(ref), "%s: %d item rows, want %d" % (name, len(got), len(ref)))
    top = max(int(r["categories"]) for r in ref) - 1
    for g, r in zip(got, ref):
        what = "%s item %s" % (name, r["item"])
        check([g["item"], g["name"], g["categories"], g["valid"], g["score"], g["status"]] ==
              [r["item"], r["name"], r["categories"], r["valid"], r["valid_score"], "estimated"],
              "%s: item, name, categories, valid, score, status: %s" % (what, g))
        gaps["location"].add(number(g["measure"]), number(r["location_exact"]), number(r["location"]), what)
        gaps["location se"].add(number(g["se"]), number(r["location_se_exact"]), number(r["location_se"]), what)
        for f in FIT:
            gaps["item " + f].add(number(g[f]), number(r[f + "_exact"]), number(r[f]), what + " " + f)
        gaps["ptmeasure"].add(number(g["ptmeasure"]), number(r["ptmeasure_exact"]), what=what + " ptmeasure")
        for h in range(1, top + 1):
            t = "threshold_%d" % h
            if h >= int(r["categories"]):
                check(g.get(t, "") == "" and g.get(t + "_se", "") == "", "%s: no %s" % (what, t))
                continue
            gaps["threshold"].add(number(g[t]), number(r[t + "_exact"]), number(r[t]), what + " " + t)
            gaps["threshold se"].add(number(g[t + "_se"]), number(r[t + "_se_exact"]),
                                     number(r[t + "_se"]), what + " " + t + "_se")
        check(flag(g["disordered"]) == (r["disordered"] == "1"),
              "%s: disordered %r, want %s" % (what, g["disordered"], r["disordered"]))
    if name == "run_sim_pcm_disordered_600x6":
        check([r["disordered"] for r in ref] == ["0", "0", "1", "0", "0", "0"],
              "%s: item 3 alone has disordered thresholds" % name)

    # Persons.
    ref = rows(os.path.join(FIXTURES, name + "_persons.csv"))
    got = rows(os.path.join(d, "p.csv"))
    check(len(got) == len(ref), "%s: %d person rows, want %d" % (name, len(got), len(ref)))
    for g, r in zip(got, ref):
        what = "%s subject %s" % (name, r["subject"])
        check([g["subject"], g["id"], g["raw_score"], g["answered"], g["score"], g["max_score"], g["status"]] ==
              [r["subject"], r["id"], r["score"], r["answered"], r["score"], r["max_score"], r["status"]],
              "%s: counts and status %s vs %s" % (what, g, r))
        gaps["WLE"].add(number(g["wle"]), number(r["wle_exact"]), what=what + " wle")
        gaps["WLE se"].add(number(g["wle_se"]), number(r["wle_se_exact"]), what=what + " wle_se")
        if r["status"] != "measured":
            check(all(g[f] == "" for f in FIT), "%s (%s): no fit: %s" % (what, r["status"], g))
            continue
        gaps["ML measure"].add(number(g["measure"]), number(r["measure_exact"]), number(r["measure"]), what)
        gaps["ML se"].add(number(g["se"]), number(r["se_exact"]), number(r["se"]), what + " se")
        for f in FIT:
            gaps["person " + f].add(number(g[f]), number(r[f + "_exact"]), number(r[f]), what + " " + f)

    # Categories.
    ref = rows(os.path.join(FIXTURES, name + "_categories.csv"))
    got = rows(os.path.join(d, "c.csv"))
    check(len(got) == len(ref), "%s: %d category rows, want %d" % (name, len(got), len(ref)))
    previous = {}
    for g, r in zip(got, ref):
        what = "%s item %s category %s" % (name, r["item"], r["category"])
        check([g["item"], g["name"], g["category"], g["value"], g["count"]] ==
              [r["item"], r["name"], r["category"], r["value"], r["count_valid"]],
              "%s: item, name, category, value, count %s" % (what, g))
        # Flagged disordered when its threshold lies below the one before.
        below = previous.get(r["item"])
        want = ("disordered" if below is not None and r["threshold_exact"] != "" and
                float(r["threshold_exact"]) < below else "")
        previous[r["item"]] = number(r["threshold_exact"])
        check(g["flag"] == want, "%s: flag %r, want %r" % (what, g["flag"], want))
        gaps["category average measure"].add(number(g["average_measure"]),
                                             number(r["average_measure_valid_exact"]), what=what)
        gaps["category infit_msq"].add(number(g["infit_msq"]), number(r["infit_msq_exact"]), what=what)
        gaps["category outfit_msq"].add(number(g["outfit_msq"]), number(r["outfit_msq_exact"]), what=what)
        gaps["category threshold"].add(number(g["threshold"]), number(r["threshold_exact"]),
                                       number(r["threshold"]), what)
        gaps["category threshold se"].add(number(g["threshold_se"]), number(r["threshold_se_exact"]),
                                          number(r["threshold_se"]), what)

    # The summary.
    j = json.load(open(os.path.join(d, "s.json"), encoding="utf-8"))
    check(j.get("model") == s["model"] and j.get("method") == "cml", "%s: model and method" % name)
    check(j["listing"] is None, "%s: no listing" % name)
    check(j["persons"]["n"] == int(s["measured"]), "%s: persons n %s" % (name, j["persons"]["n"]))
    statuses = [r["status"] for r in rows(os.path.join(FIXTURES, name + "_persons.csv"))]
    c = j["counts"]
    check([c["subjects"], c["all_wrong"], c["all_right"], c["valid_subjects"], c["items_left"],
           c["missing_answers"]] ==
          [int(s["subjects"]), statuses.count("extreme-low"), statuses.count("extreme-high"),
           int(s["measured"]), int(s["items"]), int(s["missing"])], "%s: counts %s" % (name, c))
    check(j["cml"]["npar"] == int(s["npar"]), "%s: npar %s, eRm's %s" % (name, j["cml"]["npar"], s["npar"]))
    if int(s["missing"]) == 0:
        # Every subject answered every item: the score table holds each
        # score's measures.
        by_score = {}
        for r in rows(os.path.join(FIXTURES, name + "_persons.csv")):
            by_score[int(r["score"])] = r
        table = j["score_table"]
        most = sum(int(r["categories"]) - 1 for r in rows(os.path.join(FIXTURES, name + "_items.csv")))
        check(len(table) == most + 1 and
              [e["score"] for e in table] == list(range(len(table))), "%s: score table scores" % name)
        for e in table:
            r = by_score.get(e["score"])
            if r is None:
                continue
            what = "%s score %d" % (name, e["score"])
            nan = lambda v: math.nan if v is None else v
            gaps["WLE"].add(nan(e["wle"]), number(r["wle_exact"]), what=what + " wle")
            gaps["WLE se"].add(nan(e["wle_se"]), number(r["wle_se_exact"]), what=what + " wle_se")
            if r["status"] == "measured":
                gaps["ML measure"].add(nan(e["measure"]), number(r["measure_exact"]), what=what)
                gaps["ML se"].add(nan(e["se"]), number(r["se_exact"]), what=what + " se")
            else:
                check(e["measure"] is None and e["se"] is None, "%s: no ML measure" % what)
    if s["model"] == "rsm":
        # The thresholds every item shares, relative to its location.
        shared, shared_se = j["shared_thresholds"], j["shared_threshold_se"]
        top = len([k for k in s if k.startswith("shared_threshold_") and k.endswith("_se_exact")])
        check(len(shared) == top and len(shared_se) == top, "%s: %d shared thresholds" % (name, top))
        gaps["shared threshold"], gaps["shared threshold se"] = Gap(), Gap()
        for h, (t, se) in enumerate(zip(shared, shared_se), 1):
            key = "shared_threshold_%d" % h
            gaps["shared threshold"].add(t, float(s[key + "_exact"]), float(s[key]), name + " " + key)
            gaps["shared threshold se"].add(se, float(s[key + "_se_exact"]), float(s[key + "_se"]),
                                            name + " " + key + "_se")
    else:
        check(j["shared_thresholds"] is None, "%s: no shared thresholds with pcm" % name)
    gaps["reliability"].add(j["persons"]["reliability"], float(s["sep_rel_exact"]), float(s["sep_rel"]),
                           name + " reliability")
    gaps["log L"].add(j["cml"]["log_likelihood"], float(s["loglik_exact"]), float(s["loglik"]), name + " log L")
    lr = j["cml"]["likelihood_ratio"]
    check(lr["median"] == float(s["lr_median"]) and [lr["low"], lr["high"]] ==
          [int(s["lr_low"]), int(s["lr_high"])], "%s LR median and groups: %s" % (name, lr))
    check(lr["items_left_out"] == [int(x) for x in s["lr_items_left_out"].split(";") if x],
          "%s LR items left out %s vs %r" % (name, lr["items_left_out"], s["lr_items_left_out"]))
    if s["lr_no_finite_maximum"] == "1":
        # A group's likelihood grows without bound (eRm stops far out and
        # gives a number all the same).
        check(lr["no_estimate"] == "no-finite-maximum" and lr["statistic"] is None,
              "%s LR: no finite maximum in a group: %s" % (name, lr))
        report(name, gaps)
        continue
    gaps["lr"].add(lr["statistic"], float(s["lr_exact"]), float(s["lr"]), name + " LR statistic")
    check(lr["df"] == int(s["lr_df"]) and lr["no_estimate"] is None, "%s LR df: %s" % (name, lr))
    for key, ref_key in [("log_likelihood_low", "lr_loglik_low_exact"),
                         ("log_likelihood_high", "lr_loglik_high_exact"),
                         ("log_likelihood_whole", "lr_loglik_whole_exact")]:
        check(close(lr[key], float(s[ref_key]), EXACT), "%s LR %s %r vs %s" % (name, key, lr[key], s[ref_key]))
    check(close(lr["p"], float(s["lr_p"]), 1e-4), "%s LR p %r vs eRm's %s" % (name, lr["p"], s["lr_p"]))
    report(name, gaps)

# A table with answers above 1 and no --model is fitted by the partial
# credit model: the same files as with --model pcm.
name = "run_pcmdat2_pcm"
outs = []
for model in ([], ["--model", "pcm"]):
    d = os.path.join(WORK, "default" + "".join(model))
    os.makedirs(d)
    shutil.copy(os.path.join(FIXTURES, name + ".csv"), d)
    code, out, err = run(["/E", "--data", name + ".csv", "--method", "cml", "--item-table", "i.csv",
                          "--category-table", "c.csv", "--summary", "s.json"] + model, d)
    check(code == 0, "%s %s: exit %d" % (name, model, code))
    outs.append([open(os.path.join(d, f), "rb").read() if os.path.exists(os.path.join(d, f)) else None
                 for f in ("i.csv", "c.csv", "s.json")])
check(outs[0] == outs[1] and None not in outs[0], "%s: no --model is --model pcm" % name)

# The results files are the same whatever the number of threads.
name = "run_sim_pcm_na_500x8"
outs = []
for threads in ("1", "7"):
    d = os.path.join(WORK, "threads" + threads)
    os.makedirs(d)
    shutil.copy(os.path.join(FIXTURES, name + ".csv"), d)
    code, out, err = run(["/E", "--threads", threads, "--data", name + ".csv", "--model", "pcm",
                          "--method", "cml", "--item-table", "i.csv", "--person-table", "p.csv",
                          "--category-table", "c.csv", "--summary", "s.json"], d)
    check(code == 0, "%s with %s threads: exit %d" % (name, threads, code))
    outs.append([open(os.path.join(d, f), "rb").read() if os.path.exists(os.path.join(d, f)) else None
                 for f in ("i.csv", "p.csv", "c.csv", "s.json")])
check(outs[0] == outs[1] and None not in outs[0], "%s: the same files with 1 and 7 threads" % name)

print("largest differences over the data sets: from the exact value, from eRm's; eRm's own from the exact value")
for quantity, (exact, erm, erm_self) in worst.items():
    print("  %-28s %9.1e %9.1e %9.1e" % (quantity, exact, erm, erm_self))
print("FAILED" if failures else "passed", len(failures), "failures")
raise SystemExit(1 if failures else 0)
PY
