/* The floor of a small run: a process that reads its standard input to the
 * end and exits, as prox does with the answers to its questions. */
#include <unistd.h>

int main(void) {
  char buffer[4096];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  return 0;
}
