/*
 * Decides whether the program starts on files or only prints and exits. ReadCommandLine parses
 * argv with the -h and -v options. It returns exit status 2 with an error for an unknown option or
 * an option given a value, and status 0 after filling Out with usage or version. Otherwise it
 * returns nothing and hands back the remaining arguments.
 */
#include "CommandLine.h"

#include "system/CommandLine.h"

namespace {
const char* const kName = "Morva TypeWriter";

String Usage(const TCommandLine& Line) {
  return "使い方: " + Line.Program() + " [オプション] [ファイル]\n" + kName +
         ": タイプライターの音がするテキストエディターです。ファイルを指定すると、そのファイルを開いて起動します。\n"
         "\nオプション:\n" +
         Line.OptionsHelp() +
         "  --             これより後ろは、- で始まっていてもファイル名です。\n"
         "\n設定は memo.ini に保存されます。くわしくは man typewriter を見てください。\n";
}
}  // namespace

std::optional<int> ReadCommandLine(int argc, const char* const* argv, std::vector<String>& Files, String& Out,
                                   String& Err) {
  const TCommandLine line(argc, argv,
                          {{{"h", "help"}, "この使い方を表示して終わります。"},
                           {{"v", "version"}, "名前とバージョンを表示して終わります。"}});
  const auto mistake = [&](const char* What, const String& Given) {
    Err = line.Program() + ": " + What + ": " + Given + "\n" + "使い方は「" + line.Program() +
          " --help」で表示されます。\n";
    return 2;
  };
  // Errors are checked before help, so "--help --bogus" reports the unknown option rather than
  // printing usage.
  if (!line.UnknownOptions().empty()) return mistake("不明なオプションです", line.UnknownOptions().front());
  if (!line.ValuedOptions().empty())
    return mistake("このオプションには値をつけられません", line.ValuedOptions().front());
  if (line.IsSet("help")) {
    Out = Usage(line);
    return 0;
  }
  if (line.IsSet("version")) {
    Out = String(kName) + " " + TYPEWRITER_VERSION + "\n";
    return 0;
  }
  Files = line.Arguments();
  return std::nullopt;
}
