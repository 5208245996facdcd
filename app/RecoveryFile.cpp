#include "RecoveryFile.h"

#include <charconv>
#include <string_view>

namespace {
constexpr std::string_view kMagic = "Morva TypeWriter recovery copy 1\n";

// A file name may hold a line break; the header keeps one line per field.
String EscapeLine(const String& Text) {
  String out;
  for (const char c : Text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::optional<String> UnescapeLine(std::string_view Line) {
  String out;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] != '\\') {
      out += Line[i];
      continue;
    }
    if (++i == Line.size()) return std::nullopt;
    if (Line[i] == '\\')
      out += '\\';
    else if (Line[i] == 'n')
      out += '\n';
    else
      return std::nullopt;
  }
  return out;
}

template <class T>
bool ReadNumber(std::string_view Text, T& Value) {
  const auto [end, err] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return err == std::errc() && end == Text.data() + Text.size();
}
}  // namespace

std::string FormatRecoveryCopy(const TRecoveryCopy& Copy) {
  std::string head = std::string(kMagic) + "path=" + EscapeLine(Copy.Path) + "\ncodepage=" + std::to_string(Copy.CodePage) +
                     "\nwritten=" + std::to_string(Copy.Written) + "\n\n";
  std::string out;
  out.reserve(head.size() + Copy.Text.size());
  out += head;
  out += Copy.Text;
  return out;
}

std::optional<TRecoveryCopy> ParseRecoveryCopy(const std::string& Bytes) {
  std::string_view rest = Bytes;
  if (!rest.starts_with(kMagic)) return std::nullopt;
  rest.remove_prefix(kMagic.size());
  TRecoveryCopy copy;
  bool path = false, codePage = false, written = false;
  for (;;) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (line.empty()) break;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "path") {
      const auto p = UnescapeLine(value);
      if (!p) return std::nullopt;
      copy.Path = *p;
      path = true;
    } else if (key == "codepage") {
      codePage = ReadNumber(value, copy.CodePage);
    } else if (key == "written") {
      written = ReadNumber(value, copy.Written);
    }
  }
  if (!path || !codePage || !written) return std::nullopt;
  copy.Text.assign(rest);
  return copy;
}
