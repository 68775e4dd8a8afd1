
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/cml/tests/cml_erm_agreement_test.cpp" "CMakeFiles/program_tests.dir/tests/cml_erm_agreement_test.cpp.o" "gcc" "CMakeFiles/program_tests.dir/tests/cml_erm_agreement_test.cpp.o.d"
  "/work/wt/cml/tests/dialogue_test.cpp" "CMakeFiles/program_tests.dir/tests/dialogue_test.cpp.o" "gcc" "CMakeFiles/program_tests.dir/tests/dialogue_test.cpp.o.d"
  "/work/wt/cml/tests/faults_test.cpp" "CMakeFiles/program_tests.dir/tests/faults_test.cpp.o" "gcc" "CMakeFiles/program_tests.dir/tests/faults_test.cpp.o.d"
  "/work/wt/cml/tests/listing_checksum_test.cpp" "CMakeFiles/program_tests.dir/tests/listing_checksum_test.cpp.o" "gcc" "CMakeFiles/program_tests.dir/tests/listing_checksum_test.cpp.o.d"
  "/work/wt/cml/tests/pattern_report_test.cpp" "CMakeFiles/program_tests.dir/tests/pattern_report_test.cpp.o" "gcc" "CMakeFiles/program_tests.dir/tests/pattern_report_test.cpp.o.d"
  "/work/wt/cml/tests/program_harness.cpp" "CMakeFiles/program_tests.dir/tests/program_harness.cpp.o" "gcc" "CMakeFiles/program_tests.dir/tests/program_harness.cpp.o.d"
  "/work/wt/cml/tests/results_golden_test.cpp" "CMakeFiles/program_tests.dir/tests/results_golden_test.cpp.o" "gcc" "CMakeFiles/program_tests.dir/tests/results_golden_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/cml/build-clang/CMakeFiles/proxcore.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
