# Empty dependencies file for program_tests.
# This may be replaced when dependencies are built.
