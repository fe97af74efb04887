// The velmo executable: a launcher. A mail link followed while Velmo runs
// is handed to the running instance with only the launch library loaded;
// the program (libvelmo_program, its velmo_main) is loaded only when this
// process is to run it.
#include "platform/launch/ProgramLoader.h"

int main(int argc, char** argv) { return ProgramLoader::Run(argc, argv, "libvelmo_program.so", "velmo_main"); }
