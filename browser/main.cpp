// The zavclient executable.
#include "browser/process_entry.h"

int main(int argc, char** argv) { return zavenko::RunMain(argc, argv); }
