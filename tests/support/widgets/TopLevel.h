#pragma once
// The first top-level window of class T, or nullptr: windows the code under test opens and
// keeps to itself (the help window).
#include <QApplication>
#include <QWidget>

namespace linkrake::testing {

template <class T>
T* TopLevel() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<T*>(window)) return found;
  return nullptr;
}

}  // namespace linkrake::testing
