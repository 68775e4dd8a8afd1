# Empty compiler generated dependencies file for prox.
# This may be replaced when dependencies are built.
