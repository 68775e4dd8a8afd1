file(REMOVE_RECURSE
  "CMakeFiles/program_tests.dir/tests/cml_erm_agreement_test.cpp.o"
  "CMakeFiles/program_tests.dir/tests/cml_erm_agreement_test.cpp.o.d"
  "CMakeFiles/program_tests.dir/tests/dialogue_test.cpp.o"
  "CMakeFiles/program_tests.dir/tests/dialogue_test.cpp.o.d"
  "CMakeFiles/program_tests.dir/tests/faults_test.cpp.o"
  "CMakeFiles/program_tests.dir/tests/faults_test.cpp.o.d"
  "CMakeFiles/program_tests.dir/tests/listing_checksum_test.cpp.o"
  "CMakeFiles/program_tests.dir/tests/listing_checksum_test.cpp.o.d"
  "CMakeFiles/program_tests.dir/tests/pattern_report_test.cpp.o"
  "CMakeFiles/program_tests.dir/tests/pattern_report_test.cpp.o.d"
  "CMakeFiles/program_tests.dir/tests/program_harness.cpp.o"
  "CMakeFiles/program_tests.dir/tests/program_harness.cpp.o.d"
  "CMakeFiles/program_tests.dir/tests/results_golden_test.cpp.o"
  "CMakeFiles/program_tests.dir/tests/results_golden_test.cpp.o.d"
  "program_tests"
  "program_tests.pdb"
  "program_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/program_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
