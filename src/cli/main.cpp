#include <iostream>

#include "cli/CliMain.h"
#include "output/UnfinishedSave.h"

int main(int argc, char** argv) {
  // Nothing else in the program uses C's streams: the C++ ones may buffer on their own.
  std::ios::sync_with_stdio(false);
  // Ctrl+C, a closed terminal or kill (SIGTERM) during -o leave the old file and nothing beside
  // it; only SIGKILL, which no handler sees, can leave the hidden file of a file system without
  // unnamed files.
  linkrake::RemoveUnfinishedSaveOnEndingSignals();
  return linkrake::RunCli(argc, argv, std::cin, std::cout, std::cerr);
}
