#pragma once

// One line per performance figure, read by benchmarks/run-all into the
// README's table:
//   figure|<what>|<ours>|<unit>|<reference>|<reference value>|<better>
// The reference is measured in the same run (another program doing the same
// work, our own path without the part measured, or a wait or period the
// program must keep), since the machines are shared and noisy. <better> says
// which way a figure is better: "lower" or "higher".

#include <cstdio>
#include <string>

namespace orvel::bench {

enum class Better { Lower, Higher };

inline void PrintFigure(const std::string& what, double ours, const std::string& unit, const std::string& reference,
                        double referenceValue, Better better) {
  std::printf("figure|%s|%.3f|%s|%s|%.3f|%s\n", what.c_str(), ours, unit.c_str(), reference.c_str(), referenceValue,
              better == Better::Lower ? "lower" : "higher");
  std::fflush(stdout);
}

}  // namespace orvel::bench
