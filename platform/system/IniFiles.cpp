/*
 * Reads and rewrites a profile-style settings file by splitting its bytes into physical lines that
 * keep their own breaks, then looking for a bracketed section and a key before the first "=".
 * Every call reads the whole file again. Reads find the value and convert it from the file's
 * guessed code page to UTF-8. Writes convert the section, key and value into that code page, edit
 * one line or insert lines, then rejoin all lines and save them in one call. StrToIntDef turns a
 * value's text into an Integer, giving the default on any bad character or overflow.
 */
#include "system/IniFiles.h"

#include <QFile>
#include <cstdint>
#include <optional>
#include <vector>

#include "rtl/Consts.h"
#include "rtl/SysUtils.h"
#include "system/CodePage.h"
#include "system/CodePageGuess.h"
#include "system/FileIO.h"
#include "system/QtString.h"
#include "system/SafeSave.h"

namespace {

// Longer values are cut by ValueOf, on a character boundary of the file's code page.
constexpr std::size_t kMaxValue = 1023;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// One physical line of the file, its break kept so that a rewrite changes nothing else.
struct Line {
  std::string Body;
  std::string Break;
};

// Splits on CR LF, a lone CR or a lone LF, so joining each Body and Break gives back the exact
// bytes. For example "a\r\nb" gives {"a","\r\n"} and {"b",""}, and empty input gives no lines.
std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back({bytes.substr(pos), ""});
      break;
    }
    // A CR followed by an LF is one two-byte break; a CR as the very last byte is a break of its
    // own.
    std::size_t brk = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    lines.push_back({bytes.substr(pos, end - pos), bytes.substr(end, brk)});
    pos = end + brk;
  }
  return lines;
}

// "[name]" gives the name; any other line gives nothing.
std::optional<std::string> SectionName(const std::string& body) {
  std::string t = Trim(body);
  // Text after the closing bracket is ignored, so "[a] ; note" names a, while "[a" is not a
  // section at all.
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(std::string_view(t).substr(1, close - 1));
}

// "key=value" gives the trimmed key; lines without "=" have none.
std::optional<std::string> KeyName(const std::string& body) {
  // The key ends at the first "=", so a key never holds one, and a line "=x" has an empty key.
  std::size_t eq = body.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return Trim(std::string_view(body).substr(0, eq));
}

// A file copied from Windows is in Shift-JIS, one made here in UTF-8: each is read in its own.
int CodePageOf(const std::string& bytes) { return TCodePageGuess::Of(bytes, DefaultCodePage()); }

std::string ValueOf(const std::string& body, int codePage) {
  // The "=" is always found here, since ValueOf is called only on lines KeyName accepted; "a=b=c"
  // gives the value "b=c".
  std::string v = Trim(std::string_view(body).substr(body.find('=') + 1));
  // A value in matching quotes loses them, as the profile functions do.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  if (v.size() > kMaxValue) {
    // Cut on a character boundary of the file's code page.
    std::size_t end = 0;
    // Steps whole characters through CharLength and stops before the one that would pass kMaxValue
    // bytes, so a double-byte character across the limit is dropped whole.
    while (end < v.size()) {
      const std::size_t next = end + static_cast<std::size_t>(CharLength(v.data() + end, v.size() - end, codePage));
      if (next > kMaxValue) break;
      end = next;
    }
    v.resize(end);
  }
  return v;
}

// A missing file, or a read that raises EStreamError, gives nothing, so the readers fall back to
// their defaults.
std::optional<std::string> ReadFileIfAny(const String& path) {
  if (!QFile::exists(ToQString(path))) return std::nullopt;
  try {
    return ReadFileBytes(path, 64u << 20);
  } catch (const EStreamError&) {
    return std::nullopt;
  }
}

// The file is text in its own code page; names and values cross over as UTF-8.
std::optional<std::string> FindValue(const String& path, const String& sectionUtf8, const String& identUtf8) {
  auto bytes = ReadFileIfAny(path);
  if (!bytes) return std::nullopt;
  const int codePage = CodePageOf(*bytes);
  // The names are put into the file's code page so that they can be compared with its lines byte
  // for byte.
  const std::string section = Utf8ToCodePage(sectionUtf8, codePage), ident = Utf8ToCodePage(identUtf8, codePage);
  bool inSection = false;
  for (const Line& l : SplitLines(*bytes)) {
    // Each header decides anew whether the lines after it count, so a section that appears twice
    // is searched in both places, and the first matching key in file order wins.
    if (auto s = SectionName(l.Body)) {
      inSection = SameText(*s, section);
      continue;
    }
    if (!inSection) continue;
    if (auto k = KeyName(l.Body); k && SameText(*k, ident)) return CodePageToUtf8(ValueOf(l.Body, codePage), codePage);
  }
  return std::nullopt;
}

}  // namespace

Integer StrToIntDef(const String& Text, Integer Default) {
  std::string_view s = Text;
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  // Leading blanks and one sign are skipped; a trailing blank or any other stray character gives
  // Default.
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return Default;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return Default;
    v = v * base + d;
    // Checked after every digit so v cannot overflow: "4294967296" passes 0xFFFFFFFF and gives
    // Default.
    if (v > 0xFFFFFFFFull) return Default;
  }
  if (base == 10) {
    // Decimal takes -2147483648 to 2147483647; "-2147483648" passes because v is then exactly
    // 0x80000000.
    if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull) return Default;
    return negative ? static_cast<Integer>(-static_cast<std::int64_t>(v)) : static_cast<Integer>(v);
  }
  // Hexadecimal covers all 32 bits: "$FFFFFFFF" is -1, and "-$80000000" the smallest Integer.
  // The sign is applied in unsigned arithmetic, which wraps where Integer would overflow.
  const auto bits = static_cast<std::uint32_t>(v);
  return static_cast<Integer>(negative ? 0u - bits : bits);
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  auto v = FindValue(FFileName, Section, Ident);
  return v ? *v : Default;
}

Integer TIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) const {
  auto v = FindValue(FFileName, Section, Ident);
  // A value that is present but not a number also gives Default, through StrToIntDef.
  return v ? StrToIntDef(*v, Default) : Default;
}

bool TIniFile::ValueExists(const String& Section, const String& Ident) const {
  return FindValue(FFileName, Section, Ident).has_value();
}

void TIniFile::WriteString(const String& SectionUtf8, const String& IdentUtf8, const String& ValueUtf8) {
  std::string bytes;
  // An existing file that cannot be read is refused rather than rewritten with the new entry
  // alone; a missing file starts from no bytes.
  if (QFile::exists(ToQString(FFileName))) {
    try {
      bytes = ReadFileBytes(FFileName, 64u << 20);
    } catch (const EStreamError&) {
      throw EIniFileException(SIniFileWriteError(FFileName));
    }
  }
  const int codePage = CodePageOf(bytes);
  const std::string Section = Utf8ToCodePage(SectionUtf8, codePage), Ident = Utf8ToCodePage(IdentUtf8, codePage),
                    Value = Utf8ToCodePage(ValueUtf8, codePage);
  std::vector<Line> lines = SplitLines(bytes);
  // New lines follow the file's own line breaks; a new file gets CR LF.
  std::string brk = "\r\n";
  for (const Line& l : lines)
    if (!l.Break.empty()) {
      brk = l.Break;
      break;
    }
  const std::string entry = Ident + "=" + Value;

  // sectionAt is the first matching header, keyAt the first matching key in it, and lastInSection
  // its last non-blank line (the header when there is none), so a new key goes after the entries
  // but before the blank lines that end the section.
  int sectionAt = -1, lastInSection = -1, keyAt = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (auto s = SectionName(lines[i].Body)) {
      // The scan ends at the next header, so only the first copy of a repeated section is searched
      // or extended here.
      if (sectionAt >= 0) break;
      if (SameText(*s, Section)) sectionAt = lastInSection = i;
      continue;
    }
    if (sectionAt < 0) continue;
    if (!Trim(lines[i].Body).empty()) lastInSection = i;
    if (auto k = KeyName(lines[i].Body); k && SameText(*k, Ident)) {
      keyAt = i;
      break;
    }
  }
  if (keyAt >= 0) {
    lines[keyAt].Body = entry;
  } else if (sectionAt >= 0) {
    // The insertion point may follow the file's last line, which has no break; it gets one so the
    // new entry starts a line of its own.
    if (lines[lastInSection].Break.empty()) lines[lastInSection].Break = brk;
    lines.insert(lines.begin() + lastInSection + 1, Line{entry, brk});
  } else {
    // The same for a new section appended after an unterminated last line.
    if (!lines.empty() && lines.back().Break.empty()) lines.back().Break = brk;
    lines.push_back({"[" + Section + "]", brk});
    lines.push_back({entry, brk});
  }
  std::string out;
  out.reserve(bytes.size() + entry.size() + 16);
  for (const Line& l : lines) out += l.Body + l.Break;
  try {
    SaveFileAtomically(FFileName, out);
  } catch (const EStreamError&) {
    throw EIniFileException(SIniFileWriteError(FFileName));
  }
}

void TIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  // std::to_string gives plain decimal with a minus sign, which ReadInteger reads back as the same
  // value.
  WriteString(Section, Ident, std::to_string(Value));
}
