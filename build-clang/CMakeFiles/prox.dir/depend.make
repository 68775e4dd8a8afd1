# Empty dependencies file for prox.
# This may be replaced when dependencies are built.
