/*
 * Program entry point; the exit status is what RunSampleService returns.
 */
#include "app/service/sample_service_main.h"

int main(int argc, char** argv) {
  return RunSampleService(argc, argv);
}
