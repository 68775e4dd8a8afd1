# eRm's whole analysis of a table of ordered categories, timed part by part:
# PCM or RSM (sum0 = TRUE), person.parameter, itemfit, with R's start and
# the reading of the file, for the comparison with the program's CML of the
# same models.
#
#   Rscript bench/erm_polytomous.R FILE.csv pcm|rsm OUTDIR
#
# FILE.csv is bench/gen_polytomous's table (a header row, the identifier
# column `id`, answers 0 .. m). Writes OUTDIR/NAME_MODEL_times.csv (wall
# seconds of each step; `whole` from R's start, `analysis` the three steps)
# and OUTDIR/NAME_MODEL_items.csv (eRm's thresholds and their SEs, its
# log-likelihood and iterations in the last row), NAME the file's name
# without `.csv`.

started <- proc.time()[["elapsed"]]
suppressPackageStartupMessages(library(eRm))

args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 3 || !(args[2] %in% c("pcm", "rsm"))) {
  stop("usage: Rscript bench/erm_polytomous.R FILE.csv pcm|rsm OUTDIR")
}
model <- args[2]
outdir <- args[3]
dir.create(outdir, showWarnings = FALSE, recursive = TRUE)
name <- paste0(sub("\\.csv$", "", basename(args[1])), "_", model)

frame <- read.csv(args[1], check.names = FALSE)
x <- as.matrix(frame[, -1])
rownames(x) <- frame$id
t_read <- proc.time()[["elapsed"]] - started

t_fit <- system.time(m <- if (model == "pcm") PCM(x, sum0 = TRUE) else RSM(x, sum0 = TRUE))[["elapsed"]]
cat(sprintf("%s: %s %.1f s, %d iterations\n", name, toupper(model), t_fit, m$iter))
t_pp <- system.time(pp <- person.parameter(m))[["elapsed"]]
cat(sprintf("person.parameter: %.1f s\n", t_pp))
t_if <- system.time(fit <- itemfit(pp))[["elapsed"]]
cat(sprintf("itemfit: %.1f s\n", t_if))
th <- thresholds(m)
total <- proc.time()[["elapsed"]] - started

write.csv(data.frame(step = c("start and read", toupper(model), "person.parameter", "itemfit",
                              "analysis", "whole"),
                     seconds = c(t_read, t_fit, t_pp, t_if, t_fit + t_pp + t_if, total)),
          file.path(outdir, paste0(name, "_times.csv")), row.names = FALSE)
write.csv(data.frame(parameter = c(names(th$threshpar), "loglik", "iterations"),
                     value = sprintf("%.17g", c(th$threshpar, m$loglik, m$iter)),
                     se = c(sprintf("%.17g", th$se.thresh), "", "")),
          file.path(outdir, paste0(name, "_items.csv")), row.names = FALSE, quote = FALSE)
cat(sprintf("loglik %.17g, whole %.1f s\n", m$loglik, total))
