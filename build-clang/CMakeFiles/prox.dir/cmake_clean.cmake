file(REMOVE_RECURSE
  "CMakeFiles/prox.dir/src/driver/main.cpp.o"
  "CMakeFiles/prox.dir/src/driver/main.cpp.o.d"
  "prox"
  "prox.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/prox.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
