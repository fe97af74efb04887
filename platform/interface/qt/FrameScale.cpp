// SPDX-License-Identifier: MIT
#include "platform/interface/qt/FrameScale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {
// Derives one factor from the desktop font, keeps it as a property of the top-level window, and
// converts between platform frames and pixels with it. Until Give has run on a window, Of answers
// 1 for everything in it.
constexpr char kFactorProperty[] = "velmoFrameScale";
// The font size the frames were laid out for, in pixels.
constexpr int kLaidOutPixels = 12;

int Round(qreal value) { return int(std::lround(value)); }
}  // namespace

qreal FrameScale::ForDesktopFont() {
  const QFont desktop = QApplication::font();
  QFont laidOut = desktop;
  laidOut.setPixelSize(kLaidOutPixels);
  const qreal ratio = QFontMetricsF(desktop).height() / QFontMetricsF(laidOut).height();
  return std::max<qreal>(1, ratio);
}

void FrameScale::Give(QWidget* window) { window->setProperty(kFactorProperty, ForDesktopFont()); }

qreal FrameScale::Of(const QWidget* widget) {
  const QVariant factor = widget->window()->property(kFactorProperty);
  return factor.isValid() ? factor.toReal() : 1;
}

int FrameScale::Pixels(float length, qreal factor) { return Round(length * factor); }

QRect FrameScale::Geometry(BRect frame, qreal factor) {
  const int left = Round(frame.left * factor);
  const int top = Round(frame.top * factor);
  // The far edges are inclusive, hence the + 1. At factor 1.5, frames 0 to 10 and 11 to 20 cover
  // pixels 0 to 17 and 17 to 32; rounding widths instead of edges could open gaps.
  return QRect(left, top, Round((frame.right + 1) * factor) - left, Round((frame.bottom + 1) * factor) - top);
}

QRect FrameScale::WindowGeometry(BRect frame, qreal factor) {
  return QRect(Round(frame.left), Round(frame.top), Round((frame.Width() + 1) * factor),
               Round((frame.Height() + 1) * factor));
}

// 150 pixels at factor 1.5 are 100 units, an inclusive extent of 99.
float FrameScale::Extent(int pixels, qreal factor) { return float(Round(pixels / factor) - 1); }
