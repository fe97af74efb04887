// SPDX-License-Identifier: MIT
// Repeated measurements of one figure, summed up as a benchmark reports
// them: the median and the spread (quartiles, least and most).
#pragma once

#include <chrono>
#include <string>
#include <vector>

class Samples {
 public:
  void Add(double value) { fValues.push_back(value); }
  void AddMilliseconds(std::chrono::steady_clock::duration d) {
    Add(std::chrono::duration<double, std::milli>(d).count());
  }
  size_t Count() const { return fValues.size(); }
  double Median() const { return Quantile(0.5); }
  // The value below which share of the samples lie (0 to 1), interpolated.
  double Quantile(double share) const;
  // "median 12.3 ms (quartiles 11.9 to 12.8, range 11.2 to 14.0; 15 runs)"
  std::string Summary(const std::string& unit) const;

 private:
  std::vector<double> fValues;
};
