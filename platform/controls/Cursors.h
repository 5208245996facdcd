#pragma once
// Mouse cursors: the library's numbers for the system's shapes, and the table in which a program
// registers shapes of its own under numbers of its own.
#include <cstdint>

using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHandPoint = -21;

// Platform-internal: the Qt cursor shape for a TCursor (registered custom cursors included).
class QCursor;
QCursor CursorFor(TCursor Cursor);
void RegisterCursor(TCursor Cursor, const QCursor& Shape);
