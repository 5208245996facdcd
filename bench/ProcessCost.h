#pragma once
// What a process has cost so far: for the benchmarks of an editor at rest.
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

// Context switches of this whole process so far, of all its threads, the ended ones included
// (the sum over /proc/PID/task/*/status would miss a thread that has ended).
inline long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The CPU time another process has used so far.
inline double ProcessCpuMs(const std::string& Pid) {
  std::ifstream f("/proc/" + Pid + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // utime and stime are fields 14 and 15, counted after the command's closing parenthesis.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}
