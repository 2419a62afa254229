#pragma once

// The `readingmap` command: parses its options, starts the engine with the module and runs it.
int RunReadingMap(int argc, char** argv);
