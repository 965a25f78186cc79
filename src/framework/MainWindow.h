#pragma once
// The application's main window: owner of message boxes, file dialogs and of dialogs given no
// parent; none while unset or once destroyed.
#include <QPointer>
#include <QWidget>

namespace linkrake {

inline QPointer<QWidget> g_mainWindow;

inline void SetMainWindow(QWidget* window) { g_mainWindow = window; }
inline QWidget* MainWindow() { return g_mainWindow.data(); }

}  // namespace linkrake
