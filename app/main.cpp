/*
 * Hands the command line to RunReadingMap and returns its exit code.
 */
#include "app/runner.h"

int main(int argc, char** argv) {
  return RunReadingMap(argc, argv);
}
