#pragma once
// Finding a picture pixel for pixel in a grabbed image.
#include <QImage>
#include <QPoint>

// Where Face shows in Image: the top-left corner of an exact copy, or (-1, -1).
QPoint Find(const QImage& Image, const QImage& Face);
