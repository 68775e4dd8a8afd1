
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/cml/src/base/bit_set.cpp" "CMakeFiles/proxcore.dir/src/base/bit_set.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/base/bit_set.cpp.o.d"
  "/work/wt/cml/src/base/cp437.cpp" "CMakeFiles/proxcore.dir/src/base/cp437.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/base/cp437.cpp.o.d"
  "/work/wt/cml/src/base/integer.cpp" "CMakeFiles/proxcore.dir/src/base/integer.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/base/integer.cpp.o.d"
  "/work/wt/cml/src/base/parallel.cpp" "CMakeFiles/proxcore.dir/src/base/parallel.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/base/parallel.cpp.o.d"
  "/work/wt/cml/src/base/runtime_error.cpp" "CMakeFiles/proxcore.dir/src/base/runtime_error.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/base/runtime_error.cpp.o.d"
  "/work/wt/cml/src/base/text.cpp" "CMakeFiles/proxcore.dir/src/base/text.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/base/text.cpp.o.d"
  "/work/wt/cml/src/console/plain_console.cpp" "CMakeFiles/proxcore.dir/src/console/plain_console.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/console/plain_console.cpp.o.d"
  "/work/wt/cml/src/console/screen.cpp" "CMakeFiles/proxcore.dir/src/console/screen.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/console/screen.cpp.o.d"
  "/work/wt/cml/src/console/terminal.cpp" "CMakeFiles/proxcore.dir/src/console/terminal.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/console/terminal.cpp.o.d"
  "/work/wt/cml/src/console/terminal_console.cpp" "CMakeFiles/proxcore.dir/src/console/terminal_console.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/console/terminal_console.cpp.o.d"
  "/work/wt/cml/src/console/window.cpp" "CMakeFiles/proxcore.dir/src/console/window.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/console/window.cpp.o.d"
  "/work/wt/cml/src/driver/messages.cpp" "CMakeFiles/proxcore.dir/src/driver/messages.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/driver/messages.cpp.o.d"
  "/work/wt/cml/src/driver/program.cpp" "CMakeFiles/proxcore.dir/src/driver/program.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/driver/program.cpp.o.d"
  "/work/wt/cml/src/driver/read_parameters.cpp" "CMakeFiles/proxcore.dir/src/driver/read_parameters.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/driver/read_parameters.cpp.o.d"
  "/work/wt/cml/src/driver/run_analysis.cpp" "CMakeFiles/proxcore.dir/src/driver/run_analysis.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/driver/run_analysis.cpp.o.d"
  "/work/wt/cml/src/estimate/allocate_workspace.cpp" "CMakeFiles/proxcore.dir/src/estimate/allocate_workspace.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/allocate_workspace.cpp.o.d"
  "/work/wt/cml/src/estimate/chi_square_distribution.cpp" "CMakeFiles/proxcore.dir/src/estimate/chi_square_distribution.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/chi_square_distribution.cpp.o.d"
  "/work/wt/cml/src/estimate/cholesky.cpp" "CMakeFiles/proxcore.dir/src/estimate/cholesky.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/cholesky.cpp.o.d"
  "/work/wt/cml/src/estimate/compute_fit.cpp" "CMakeFiles/proxcore.dir/src/estimate/compute_fit.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/compute_fit.cpp.o.d"
  "/work/wt/cml/src/estimate/conditional_likelihood.cpp" "CMakeFiles/proxcore.dir/src/estimate/conditional_likelihood.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/conditional_likelihood.cpp.o.d"
  "/work/wt/cml/src/estimate/dot_tile.cpp" "CMakeFiles/proxcore.dir/src/estimate/dot_tile.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/dot_tile.cpp.o.d"
  "/work/wt/cml/src/estimate/estimate_cml.cpp" "CMakeFiles/proxcore.dir/src/estimate/estimate_cml.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/estimate_cml.cpp.o.d"
  "/work/wt/cml/src/estimate/estimate_prox.cpp" "CMakeFiles/proxcore.dir/src/estimate/estimate_prox.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/estimate_prox.cpp.o.d"
  "/work/wt/cml/src/estimate/likelihood_ratio.cpp" "CMakeFiles/proxcore.dir/src/estimate/likelihood_ratio.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/likelihood_ratio.cpp.o.d"
  "/work/wt/cml/src/estimate/person_measures.cpp" "CMakeFiles/proxcore.dir/src/estimate/person_measures.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/person_measures.cpp.o.d"
  "/work/wt/cml/src/estimate/symmetric_functions.cpp" "CMakeFiles/proxcore.dir/src/estimate/symmetric_functions.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/estimate/symmetric_functions.cpp.o.d"
  "/work/wt/cml/src/patterns/pattern_list.cpp" "CMakeFiles/proxcore.dir/src/patterns/pattern_list.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/patterns/pattern_list.cpp.o.d"
  "/work/wt/cml/src/patterns/pattern_node.cpp" "CMakeFiles/proxcore.dir/src/patterns/pattern_node.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/patterns/pattern_node.cpp.o.d"
  "/work/wt/cml/src/patterns/read_responses.cpp" "CMakeFiles/proxcore.dir/src/patterns/read_responses.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/patterns/read_responses.cpp.o.d"
  "/work/wt/cml/src/patterns/token_reader.cpp" "CMakeFiles/proxcore.dir/src/patterns/token_reader.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/patterns/token_reader.cpp.o.d"
  "/work/wt/cml/src/popup/popup_messaggi.cpp" "CMakeFiles/proxcore.dir/src/popup/popup_messaggi.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/popup/popup_messaggi.cpp.o.d"
  "/work/wt/cml/src/report/chi_square.cpp" "CMakeFiles/proxcore.dir/src/report/chi_square.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/report/chi_square.cpp.o.d"
  "/work/wt/cml/src/report/number_format.cpp" "CMakeFiles/proxcore.dir/src/report/number_format.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/report/number_format.cpp.o.d"
  "/work/wt/cml/src/report/write_results.cpp" "CMakeFiles/proxcore.dir/src/report/write_results.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/report/write_results.cpp.o.d"
  "/work/wt/cml/src/system/host_files.cpp" "CMakeFiles/proxcore.dir/src/system/host_files.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/system/host_files.cpp.o.d"
  "/work/wt/cml/src/system/listing_file.cpp" "CMakeFiles/proxcore.dir/src/system/listing_file.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/system/listing_file.cpp.o.d"
  "/work/wt/cml/src/system/signals.cpp" "CMakeFiles/proxcore.dir/src/system/signals.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/system/signals.cpp.o.d"
  "/work/wt/cml/src/system/write_all.cpp" "CMakeFiles/proxcore.dir/src/system/write_all.cpp.o" "gcc" "CMakeFiles/proxcore.dir/src/system/write_all.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
