// SPDX-License-Identifier: MIT
// How much larger than the platform's frames a window is drawn: the
// frames were laid out for text at the platform's font size (12 pixels);
// where the desktop's font has a taller line, every frame, divider, wrap
// width and font size of a window is multiplied by one factor, the ratio
// of the desktop font's line height to that of the same font at 12
// pixels, never below 1. With a 12-pixel desktop font (a machine without
// a desktop configuration) the factor is 1 and every frame is drawn as
// given. QT_SCALE_FACTOR works on top, as Qt applies it to every pixel.
//
// A window takes the factor of the desktop font it was made with and keeps
// it (a later change of the font resizes nothing). Everything here runs
// on the GUI thread.
#pragma once

#include <QRect>
#include <QWidget>

#include "platform/support/BRect.h"

class FrameScale {
 public:
  // The factor for the application's font now.
  static qreal ForDesktopFont();
  // Gives the top-level `window` the factor it keeps (ForDesktopFont).
  static void Give(QWidget* window);
  // The factor of the window that `widget` is in (1 without one).
  static qreal Of(const QWidget* widget);

  // A platform length (a divider, a font size) in pixels.
  static int Pixels(float length, qreal factor);
  // An inclusive frame as the geometry of a child widget: each edge
  // scaled, so neighbouring frames stay neighbours.
  static QRect Geometry(BRect frame, qreal factor);
  // The size of a top-level window whose client area is `frame`; its
  // place on the screen is not scaled.
  static QRect WindowGeometry(BRect frame, qreal factor);
  // The platform's inclusive extent (Width or Height) of `pixels`.
  static float Extent(int pixels, qreal factor);
};
