// SPDX-License-Identifier: MIT
// A rectangle by its four edges. Edges are inclusive, as the platform's
// frames are: (0, 0, 9, 9) is 10 pixels wide, and Width() is right - left.
// The default rectangle (0, 0, -1, -1) is empty and not valid.
#pragma once

#include "platform/support/BPoint.h"

// Plain edge values with no check on construction, so an inverted rectangle can exist and IsValid
// is the test for it. The By and To methods change the rectangle and return it for chaining; the
// Copy forms work on a copy.
struct BRect {
  float left = 0;
  float top = 0;
  float right = -1;
  float bottom = -1;

  constexpr BRect() = default;
  constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  constexpr BRect(BPoint leftTop, BPoint rightBottom)
      : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  // Equal edges are valid: (5, 5, 5, 5) covers one pixel although its Width() is 0.
  constexpr bool IsValid() const { return left <= right && top <= bottom; }
  constexpr BPoint LeftTop() const { return {left, top}; }
  constexpr BPoint RightBottom() const { return {right, bottom}; }

  constexpr bool Contains(BPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }

  // Both sides move, so the width shrinks by twice dx: (0, 0, 9, 9) inset by 2, 2 is (2, 2, 7, 7).
  // Negative values grow it, and too large an inset leaves it invalid.
  constexpr BRect& InsetBy(float dx, float dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
  }
  constexpr BRect& OffsetBy(float dx, float dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  constexpr BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
  constexpr BRect InsetByCopy(float dx, float dy) const {
    BRect r = *this;
    return r.InsetBy(dx, dy);
  }
  constexpr BRect OffsetByCopy(float dx, float dy) const {
    BRect r = *this;
    return r.OffsetBy(dx, dy);
  }
  constexpr BRect OffsetToCopy(float x, float y) const {
    BRect r = *this;
    return r.OffsetTo(x, y);
  }

  constexpr bool operator==(const BRect&) const = default;
};
