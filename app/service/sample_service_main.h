#pragma once

// The stand-alone sample reading service: parses its options, serves until the process is
// interrupted or terminated, and returns the exit status (2 for unusable options, 1 when the
// service cannot start).
int RunSampleService(int argc, char** argv);
