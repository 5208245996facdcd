#include "system/CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {
// Latin-1 maps every byte to one character and back: option names are ASCII, and file names
// come back byte for byte whatever their encoding.
QString FromBytes(const String& Bytes) {
  return QString::fromLatin1(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}
String ToBytes(const QString& Text) { return Text.toLatin1().toStdString(); }
}  // namespace

TCommandLine::TCommandLine(int argc, const char* const* argv, std::vector<TCommandLineOption> Options)
    : FOptions(std::move(Options)) {
  FProgram = argc > 0 && argv[0] ? argv[0] : "";
  QCommandLineParser parser;
  // "-style" is one unknown option, not -s -t -y -l -e.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const TCommandLineOption& o : FOptions) {
    QStringList names;
    for (const String& n : o.Names) names << FromBytes(n);
    parser.addOption(QCommandLineOption(names));
  }
  QStringList args{FromBytes(FProgram)};
  for (int i = 1; i < argc; ++i) args << FromBytes(argv[i]);
  parser.parse(args);
  for (const TCommandLineOption& o : FOptions)
    if (parser.isSet(FromBytes(o.Names.front())))
      FSet.insert(FSet.end(), o.Names.begin(), o.Names.end());
  for (const QString& a : parser.positionalArguments()) FArguments.push_back(ToBytes(a));
  for (const QString& u : parser.unknownOptionNames()) {
    // The parser names an option without its dashes; say it as it was typed.
    String given = ToBytes(u);
    for (int i = 1; i < argc; ++i) {
      const String a = argv[i];
      if (a == "--") break;
      if (a == "-" + given || a == "--" + given || a.rfind("-" + given + "=", 0) == 0 ||
          a.rfind("--" + given + "=", 0) == 0) {
        given = a.substr(0, a.find('='));
        break;
      }
    }
    FUnknown.push_back(given);
  }
  // None of the options takes a value: "--help=x" is a mistake, not --help.
  for (int i = 1; i < argc; ++i) {
    const String a = argv[i];
    if (a == "--") break;
    const std::size_t eq = a.find('=');
    if (a.size() < 2 || a[0] != '-' || eq == String::npos) continue;
    const String name = a.substr(a.find_first_not_of('-'), eq - a.find_first_not_of('-'));
    for (const TCommandLineOption& o : FOptions)
      if (std::find(o.Names.begin(), o.Names.end(), name) != o.Names.end()) FValued.push_back(a);
  }
}

bool TCommandLine::IsSet(const String& Name) const {
  return std::find(FSet.begin(), FSet.end(), Name) != FSet.end();
}

String TCommandLine::OptionsHelp() const {
  std::vector<String> left;
  std::size_t width = 0;
  for (const TCommandLineOption& o : FOptions) {
    String names;
    for (const String& n : o.Names) names += (names.empty() ? "" : ", ") + String(n.size() == 1 ? "-" : "--") + n;
    width = std::max(width, names.size());
    left.push_back(names);
  }
  String text;
  for (std::size_t i = 0; i < FOptions.size(); ++i)
    text += "  " + left[i] + String(width - left[i].size() + 2, ' ') + FOptions[i].Description + "\n";
  return text;
}
