#pragma once
// The program's own command line, read before the windowing system sees it, so that no
// argument is taken as a toolkit option (-style, -platform ...). Options are the ones named
// here; "--" ends them; everything else is a file name, kept as the bytes the system gave.
#include <vector>

#include "rtl/Types.h"

struct TCommandLineOption {
  std::vector<String> Names;  // "h" for -h, "help" for --help
  String Description;         // one line for the usage text
};

class TCommandLine {
 public:
  TCommandLine(int argc, const char* const* argv, std::vector<TCommandLineOption> Options);
  // The name the program was started by (argv[0]).
  const String& Program() const { return FProgram; }
  bool IsSet(const String& Name) const;
  // The arguments that are not options, in order.
  const std::vector<String>& Arguments() const { return FArguments; }
  // The options that are not known, as given ("--bogus", "-x"); empty when all are known.
  const std::vector<String>& UnknownOptions() const { return FUnknown; }
  // Known options given a value, as typed ("--help=x"); none of the options takes one.
  const std::vector<String>& ValuedOptions() const { return FValued; }
  // The options' lines of a usage text: names, then the description.
  String OptionsHelp() const;

 private:
  String FProgram;
  std::vector<TCommandLineOption> FOptions;
  std::vector<String> FSet, FArguments, FUnknown, FValued;
};
