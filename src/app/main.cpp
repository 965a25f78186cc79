// Linkrake: pulls the links out of a web page, saved or downloaded.
#include <QApplication>

#include "app/CExtractApp.h"
#include "output/UnfinishedSave.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // A save interrupted by Ctrl+C, a closed session or a kill leaves nothing beside its target.
  linkrake::RemoveUnfinishedSaveOnEndingSignals();
  linkrake::CExtractApp theApp;
  return theApp.Run();
}
