# Empty compiler generated dependencies file for proxcore.
# This may be replaced when dependencies are built.
