# eRm's whole analysis (RM with sum0, person.parameter, itemfit) of data with
# answers missing at random, timed part by part, for the comparison with the
# program's CML for incomplete tables.
#
#   Rscript bench/erm_incomplete.R OUTDIR SUBJECTS ITEMS [MISSING] [SEED]
#
# Simulates SUBJECTS x ITEMS answers under the Rasch model (abilities N(0, 1),
# difficulties evenly spread over -2 .. 2 logits, right when theta - delta
# exceeds a standard logistic variate), then makes each answer missing with
# probability MISSING (default 0.1). Writes OUTDIR/NAME.csv (a header row,
# the identifier column `id`, NA for a missing answer), then OUTDIR/NAME_times.csv
# (wall seconds of each step) and OUTDIR/NAME_items.csv (eRm's difficulties
# -betapar and se.beta, its log-likelihood and iterations in the last row),
# NAME being incomplete_SUBJECTSxITEMS.

suppressPackageStartupMessages(library(eRm))

args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 3) stop("usage: Rscript bench/erm_incomplete.R OUTDIR SUBJECTS ITEMS [MISSING] [SEED]")
outdir <- args[1]
n <- as.integer(args[2])
k <- as.integer(args[3])
missing <- if (length(args) >= 4) as.numeric(args[4]) else 0.1
seed <- if (length(args) >= 5) as.integer(args[5]) else 20261226L
dir.create(outdir, showWarnings = FALSE, recursive = TRUE)
name <- sprintf("incomplete_%dx%d", n, k)

set.seed(seed)
theta <- rnorm(n)
delta <- seq(-2, 2, length.out = k)
x <- matrix(as.integer(outer(theta, delta, "-") - rlogis(n * k) > 0), n, k)
x[matrix(runif(n * k) < missing, n, k)] <- NA
colnames(x) <- sprintf("I%d", seq_len(k))
frame <- data.frame(id = sprintf("P%05d", seq_len(n)), x, check.names = FALSE)
write.csv(frame, file.path(outdir, paste0(name, ".csv")), row.names = FALSE, quote = FALSE)

cat(sprintf("%s: %d distinct patterns of missing answers\n", name,
            nrow(unique(is.na(x)))))
started <- proc.time()[["elapsed"]]
t_rm <- system.time(m <- RM(x, sum0 = TRUE))[["elapsed"]]
cat(sprintf("RM: %.1f s\n", t_rm))
t_pp <- system.time(pp <- person.parameter(m))[["elapsed"]]
cat(sprintf("person.parameter: %.1f s\n", t_pp))
t_if <- system.time(fit <- itemfit(pp))[["elapsed"]]
cat(sprintf("itemfit: %.1f s\n", t_if))
total <- proc.time()[["elapsed"]] - started

write.csv(data.frame(step = c("RM", "person.parameter", "itemfit", "whole"),
                     seconds = c(t_rm, t_pp, t_if, total)),
          file.path(outdir, paste0(name, "_times.csv")), row.names = FALSE)
items <- data.frame(item = seq_len(k), difficulty = sprintf("%.17g", -m$betapar),
                    se = sprintf("%.17g", m$se.beta))
write.csv(items, file.path(outdir, paste0(name, "_items.csv")), row.names = FALSE, quote = FALSE)
cat(sprintf("loglik %.17g, iterations %d, whole %.1f s\n", m$loglik, m$iter, total))
