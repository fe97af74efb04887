// SPDX-License-Identifier: MIT
// The fill of a view whose program set a view colour, fitted to the
// desktop's palette. The platform's own colours (panel, text, controls,
// menus, the status bar's labels) are the palette's, so on a dark desktop
// they are light text on dark panels; a view colour the program chose for
// the platform's light panels would put that light text on a light fill.
// So on a light desktop (its panel text darker than its panel) a view
// colour is shown as given, and on a dark one as the desktop's panel
// colour shifted by as much as the program's colour differs from the
// platform's own panel grey (216, 216, 216): a lighter panel stays a
// shade lighter, a tinted one keeps its tint. The fill follows every
// change of the application's palette. GUI thread only.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "platform/support/rgb_color.h"

class ViewColour {
 public:
  // Fills `widget` with `colour` as Shown says, now and after each change
  // of the application's palette.
  static void Fill(QWidget* widget, rgb_color colour);
  // What `colour` is shown as under the palette `desktop`.
  static QColor Shown(rgb_color colour, const QPalette& desktop);
};
