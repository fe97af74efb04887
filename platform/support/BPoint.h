// SPDX-License-Identifier: MIT
// A point in a view's or the screen's coordinates.
#pragma once

struct BPoint {
  float x = 0;
  float y = 0;

  constexpr BPoint() = default;
  constexpr BPoint(float px, float py) : x(px), y(py) {}

  constexpr bool operator==(const BPoint&) const = default;
  constexpr BPoint operator+(const BPoint& o) const { return {x + o.x, y + o.y}; }
  constexpr BPoint operator-(const BPoint& o) const { return {x - o.x, y - o.y}; }
};
