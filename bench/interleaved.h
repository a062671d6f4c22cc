// Interleaved timing for the benchmarks that compare our code with a reference: the two
// sides run in turns, round after round, so that a change in the machine's load falls on
// both, and each side's figure is the median of its rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zavbench {

struct Medians {
  double ours = 0;       // seconds per round
  double reference = 0;  // seconds per round
  double ratio() const { return reference > 0 ? ours / reference : 0; }
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `ours` and `reference` in turns for `rounds` rounds (which side starts alternates)
// and answers the medians of their round times.
inline Medians TimeInterleaved(int rounds, const std::function<void()>& ours,
                               const std::function<void()>& reference) {
  auto time = [](const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> a, b;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      a.push_back(time(ours));
      b.push_back(time(reference));
    } else {
      b.push_back(time(reference));
      a.push_back(time(ours));
    }
  }
  return Medians{Median(a), Median(b)};
}

// The closing line of a benchmark, in the one form the figures are read in.
inline void PrintRatio(const std::string& name, const Medians& m, double goal) {
  std::printf("ratio %s: %.3f (goal <= %.1f)\n", name.c_str(), m.ratio(), goal);
}

}  // namespace zavbench
