#pragma once

// Small helpers of the hand-run recording benchmarks: processor time of this
// process and of its finished children, the machine load, commands run
// through the shell with their output, and "key=value" arguments.

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace orvel::bench {

// User plus system seconds of this process (all threads) or of its waited-for
// children.
inline double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The three load averages as /proc/loadavg gives them.
inline std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Standard output of a shell command.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  char buffer[4096];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, read);
  return output;
}

// A "key=value" argument of the command line; value empty without '='.
struct KeyValueArgument {
  std::string key;
  std::string value;
};

inline KeyValueArgument SplitArgument(const std::string& argument) {
  const auto equals = argument.find('=');
  return {argument.substr(0, equals), equals == std::string::npos ? "" : argument.substr(equals + 1)};
}

}  // namespace orvel::bench
