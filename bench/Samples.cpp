// SPDX-License-Identifier: MIT
#include "bench/Samples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double Samples::Quantile(double share) const {
  // With no samples, size() - 1 below would wrap around.
  if (fValues.empty()) return NAN;
  std::vector<double> sorted = fValues;
  std::sort(sorted.begin(), sorted.end());
  // Samples 10, 20, 30, 40 at share 0.25 give position 0.75, hence 17.5.
  const double position = share * double(sorted.size() - 1);
  const size_t below = size_t(std::floor(position));
  // At share 1, below is already the last index, so above must be clamped.
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (position - double(below));
}

std::string Samples::Summary(const std::string& unit) const {
  char text[200];
  // A longer text is cut to fit, still terminated.
  std::snprintf(text, sizeof text, "median %.1f %s (quartiles %.1f to %.1f, range %.1f to %.1f; %zu runs)",
                Median(), unit.c_str(), Quantile(0.25), Quantile(0.75), Quantile(0), Quantile(1), Count());
  return text;
}
