# eRm's analysis of differential item functioning between two groups, for
# the comparison with the program's --group: R started, the table read
# (bench/run's CSV: an identifier, the group, the answers), RM, and
# LRtest and Waldtest split by the group.
#
#   Rscript bench/erm_dif.R FILE.csv
suppressPackageStartupMessages(library(eRm))
args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 1) stop("usage: Rscript bench/erm_dif.R FILE.csv")
frame <- read.csv(args[1], check.names = FALSE)
group <- frame$group
x <- as.matrix(frame[, -(1:2)])
fit <- RM(x)
lr <- LRtest(fit, splitcr = group)
wald <- Waldtest(fit, splitcr = group)
invisible(list(lr$LR, wald$coef.table))
