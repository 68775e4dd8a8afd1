# CMake generated Testfile for 
# Source directory: /work/wt/cml
# Build directory: /work/wt/cml/build-clang
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/cml/build-clang/unit_tests[1]_include.cmake")
include("/work/wt/cml/build-clang/program_tests[1]_include.cmake")
add_test([=[layers_test]=] "bash" "/work/wt/cml/tests/layers_test.sh" "/work/wt/cml/build-clang/prox")
set_tests_properties([=[layers_test]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/wt/cml/CMakeLists.txt;98;add_test;/work/wt/cml/CMakeLists.txt;0;")
add_test([=[terminal_test]=] "bash" "/work/wt/cml/tests/terminal_test.sh" "/work/wt/cml/build-clang/prox")
set_tests_properties([=[terminal_test]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/wt/cml/CMakeLists.txt;98;add_test;/work/wt/cml/CMakeLists.txt;0;")
