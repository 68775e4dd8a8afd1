
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/cml/src/base/cp437_test.cpp" "CMakeFiles/unit_tests.dir/src/base/cp437_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/base/cp437_test.cpp.o.d"
  "/work/wt/cml/src/base/integer_test.cpp" "CMakeFiles/unit_tests.dir/src/base/integer_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/base/integer_test.cpp.o.d"
  "/work/wt/cml/src/base/parallel_test.cpp" "CMakeFiles/unit_tests.dir/src/base/parallel_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/base/parallel_test.cpp.o.d"
  "/work/wt/cml/src/base/runtime_error_test.cpp" "CMakeFiles/unit_tests.dir/src/base/runtime_error_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/base/runtime_error_test.cpp.o.d"
  "/work/wt/cml/src/base/text_test.cpp" "CMakeFiles/unit_tests.dir/src/base/text_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/base/text_test.cpp.o.d"
  "/work/wt/cml/src/console/screen_test.cpp" "CMakeFiles/unit_tests.dir/src/console/screen_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/console/screen_test.cpp.o.d"
  "/work/wt/cml/src/console/terminal_console_test.cpp" "CMakeFiles/unit_tests.dir/src/console/terminal_console_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/console/terminal_console_test.cpp.o.d"
  "/work/wt/cml/src/console/terminal_test.cpp" "CMakeFiles/unit_tests.dir/src/console/terminal_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/console/terminal_test.cpp.o.d"
  "/work/wt/cml/src/console/window_test.cpp" "CMakeFiles/unit_tests.dir/src/console/window_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/console/window_test.cpp.o.d"
  "/work/wt/cml/src/driver/read_parameters_test.cpp" "CMakeFiles/unit_tests.dir/src/driver/read_parameters_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/driver/read_parameters_test.cpp.o.d"
  "/work/wt/cml/src/estimate/chi_square_distribution_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/chi_square_distribution_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/chi_square_distribution_test.cpp.o.d"
  "/work/wt/cml/src/estimate/cholesky_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/cholesky_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/cholesky_test.cpp.o.d"
  "/work/wt/cml/src/estimate/compute_fit_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/compute_fit_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/compute_fit_test.cpp.o.d"
  "/work/wt/cml/src/estimate/conditional_likelihood_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/conditional_likelihood_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/conditional_likelihood_test.cpp.o.d"
  "/work/wt/cml/src/estimate/dot_tile_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/dot_tile_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/dot_tile_test.cpp.o.d"
  "/work/wt/cml/src/estimate/estimate_cml_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/estimate_cml_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/estimate_cml_test.cpp.o.d"
  "/work/wt/cml/src/estimate/estimate_prox_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/estimate_prox_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/estimate_prox_test.cpp.o.d"
  "/work/wt/cml/src/estimate/likelihood_ratio_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/likelihood_ratio_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/likelihood_ratio_test.cpp.o.d"
  "/work/wt/cml/src/estimate/person_measures_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/person_measures_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/person_measures_test.cpp.o.d"
  "/work/wt/cml/src/estimate/symmetric_functions_test.cpp" "CMakeFiles/unit_tests.dir/src/estimate/symmetric_functions_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/estimate/symmetric_functions_test.cpp.o.d"
  "/work/wt/cml/src/patterns/pattern_list_test.cpp" "CMakeFiles/unit_tests.dir/src/patterns/pattern_list_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/patterns/pattern_list_test.cpp.o.d"
  "/work/wt/cml/src/patterns/token_reader_test.cpp" "CMakeFiles/unit_tests.dir/src/patterns/token_reader_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/patterns/token_reader_test.cpp.o.d"
  "/work/wt/cml/src/popup/popup_messaggi_test.cpp" "CMakeFiles/unit_tests.dir/src/popup/popup_messaggi_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/popup/popup_messaggi_test.cpp.o.d"
  "/work/wt/cml/src/report/chi_square_test.cpp" "CMakeFiles/unit_tests.dir/src/report/chi_square_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/report/chi_square_test.cpp.o.d"
  "/work/wt/cml/src/report/number_format_test.cpp" "CMakeFiles/unit_tests.dir/src/report/number_format_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/report/number_format_test.cpp.o.d"
  "/work/wt/cml/src/report/write_results_test.cpp" "CMakeFiles/unit_tests.dir/src/report/write_results_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/report/write_results_test.cpp.o.d"
  "/work/wt/cml/src/system/listing_file_test.cpp" "CMakeFiles/unit_tests.dir/src/system/listing_file_test.cpp.o" "gcc" "CMakeFiles/unit_tests.dir/src/system/listing_file_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/cml/build-clang/CMakeFiles/proxcore.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
