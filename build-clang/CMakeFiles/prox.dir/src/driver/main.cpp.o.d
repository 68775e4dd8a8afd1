CMakeFiles/prox.dir/src/driver/main.cpp.o: \
  /work/wt/cml/src/driver/main.cpp /work/wt/cml/src/driver/program.h
