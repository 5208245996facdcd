#pragma once
// How assistive technology sees the controls' windows where Qt's own view would mislead: the
// status bar's panel is a status bar that reads as its text, and hidden controls are not among
// their parent's children. Platform-internal.
#include <QLabel>

// The status bar's window.
class TStatusPanel : public QLabel {};

// Registers these views with Qt (once); Qt builds them only when an accessibility client asks.
void InstallControlAccessibility();
