# eRm's whole analysis of a data file in this program's format, for timing
# beside `prox --method cml`: RM (sum-zero), person.parameter, itemfit,
# personfit, SepRel and LRtest (median split).
#
#   Rscript bench/erm_whole.R FILE SUBJECTS ITEMS
#
# The file is read as integer tokens, a code then ITEMS answers per subject
# (any answer other than 0 counts as right). Like the program, the items that
# all or none of the subjects with a score strictly between 0 and ITEMS
# answered right are left out before eRm sees the matrix; eRm itself leaves
# out the subjects extreme on the items left. Prints one line of results.

suppressPackageStartupMessages(library(eRm))

args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 3) stop("usage: Rscript bench/erm_whole.R FILE SUBJECTS ITEMS")
subjects <- as.integer(args[2])
items <- as.integer(args[3])
con <- if (grepl("\\.gz$", args[1])) gzfile(args[1]) else file(args[1])
tokens <- scan(con, what = integer(), n = subjects * (items + 1), quiet = TRUE)
length(tokens) <- subjects * (items + 1)
tokens[is.na(tokens)] <- 0L
x <- matrix(tokens, nrow = subjects, byrow = TRUE)[, -1, drop = FALSE]
x <- matrix(as.integer(x != 0), nrow = subjects)

raw <- rowSums(x)
valid <- raw > 0 & raw < items
right <- colSums(x[valid, , drop = FALSE])
kept <- which(right > 0 & right < sum(valid))
X <- x[, kept, drop = FALSE]
colnames(X) <- paste0("I", kept)

m <- RM(X, sum0 = TRUE)
pp <- person.parameter(m)
ifit <- itemfit(pp)
pfit <- personfit(pp)
sep <- SepRel(pp)
lr <- suppressWarnings(LRtest(m, splitcr = "median"))

cat(sprintf("eRm: %d x %d, %d items left, loglik %.6f, %d iterations, reliability %.6f, LR %.4f (df %d)\n",
            subjects, items, length(kept), m$loglik, m$iter, sep$sep.rel, lr$LR, lr$df))
