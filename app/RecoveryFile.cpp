/*
 * Writes and reads recovery copies in their on-disk form. Head builds the magic line and a
 * key=value header ended by a blank line, and FormatRecoveryCopy follows it with the whole text or
 * a list of pieces. ParseRecoveryCopy reverses this and rejects any file whose header or pieces do
 * not add up. RecoveredText rebuilds the document by reading the base file again and checking its
 * length and digest before it splices its stretches with the copy's own bytes.
 */
#include "RecoveryFile.h"

#include <charconv>
#include <string_view>

#include "TextDigest.h"
#include "system/DocumentReader.h"
#include "system/FileIO.h"

namespace {
// The whole text, as every version wrote it.
constexpr std::string_view kMagic = "Morva TypeWriter recovery copy 1\n";
// Pieces told against the document's file.
constexpr std::string_view kEditsMagic = "Morva TypeWriter recovery copy 2\n";

// A file name may hold a line break; the header keeps one line per field.
String EscapeLine(const String& Text) {
  // Only backslash and LF are escaped, so a path holding a newline keeps to one header line.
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
    // A trailing backslash, or one followed by anything but a backslash or n, fails the whole
    // header.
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
  // The whole text must be the number: "12x", an empty string or a value too large for T fails.
  return err == std::errc() && end == Text.data() + Text.size();
}

// The next line of Rest without its line break, taken off Rest; nothing when no break is left.
std::optional<std::string_view> TakeLine(std::string_view& Rest) {
  const std::size_t end = Rest.find('\n');
  // A last line with no LF is not taken, so a header cut off mid-line fails the parse.
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = Rest.substr(0, end);
  Rest.remove_prefix(end + 1);
  return line;
}

// "A B" as two numbers.
bool ReadPair(std::string_view Text, std::uint64_t& A, std::uint64_t& B) {
  // Splits at the first space, so "3 4 5" fails because "4 5" is not one number.
  const std::size_t space = Text.find(' ');
  return space != std::string_view::npos && ReadNumber(Text.substr(0, space), A) && ReadNumber(Text.substr(space + 1), B);
}

std::string Head(const TRecoveryCopy& Copy) {
  std::string head = std::string(Copy.Base ? kEditsMagic : kMagic) + "path=" + EscapeLine(Copy.Path) +
                     "\ncodepage=" + std::to_string(Copy.CodePage) + "\nwritten=" + std::to_string(Copy.Written) + "\n";
  if (Copy.Base) {
    std::uint64_t length = 0;
    // Counts the document's bytes the pieces stand for: "=0 100" and "+5" give length=105.
    for (const TRecoveryCopy::TPiece& p : Copy.Pieces) length += p.Bytes.empty() ? p.Length : p.Bytes.size();
    head += "base=" + std::to_string(Copy.Base->Length) + " " + Copy.Base->Digest + " " +
            (Copy.Base->AsRead ? "read" : "as-is") + "\nlength=" + std::to_string(length) + "\n";
  }
  return head + "\n";
}

// The pieces after the header: "=<from> <length>" for a stretch of the base, "+<length>" and
// the bytes for the copy's own.
std::optional<std::vector<TRecoveryCopy::TPiece>> ParsePieces(std::string_view Rest, std::uint64_t BaseLength,
                                                               std::uint64_t Length) {
  std::vector<TRecoveryCopy::TPiece> pieces;
  std::uint64_t total = 0;
  while (!Rest.empty()) {
    const std::optional<std::string_view> line = TakeLine(Rest);
    if (!line || line->empty()) return std::nullopt;
    TRecoveryCopy::TPiece p;
    if ((*line)[0] == '=') {
      // The stretch must lie inside the base: From 90 and Length 20 against a base of 100 fails
      // because 20 > 100 - 90, and this form cannot overflow as From + Length could.
      if (!ReadPair(line->substr(1), p.From, p.Length) || p.Length == 0 || p.From > BaseLength ||
          p.Length > BaseLength - p.From)
        return std::nullopt;
    } else if ((*line)[0] == '+') {
      // The own bytes follow their line with no LF after them, so the next piece's line starts
      // right after the last byte.
      if (!ReadNumber(line->substr(1), p.Length) || p.Length == 0 || p.Length > Rest.size()) return std::nullopt;
      p.Bytes.assign(Rest.substr(0, p.Length));
      Rest.remove_prefix(p.Length);
    } else {
      return std::nullopt;
    }
    total += p.Length;
    pieces.push_back(std::move(p));
  }
  // A copy cut short is no copy.
  if (total != Length) return std::nullopt;
  return pieces;
}
}  // namespace

std::string FormatRecoveryCopy(const TRecoveryCopy& Copy) {
  std::string out = Head(Copy);
  // A whole-text copy appends Text raw, and nothing but the end of the file ends it.
  if (!Copy.Base) return out + Copy.Text;
  for (const TRecoveryCopy::TPiece& p : Copy.Pieces) {
    if (p.Bytes.empty()) {
      out += "=" + std::to_string(p.From) + " " + std::to_string(p.Length) + "\n";
    } else {
      out += "+" + std::to_string(p.Bytes.size()) + "\n";
      out += p.Bytes;
    }
  }
  return out;
}

std::string FormatRecoveryCopy(const TRecoveryCopy& Copy, const TMemoSnapshot& Text) {
  TRecoveryCopy head{Copy.Path, Copy.CodePage, Copy.Written, {}, {}, {}};
  std::string out = Head(head);
  out.reserve(out.size() + static_cast<std::size_t>(Text.Length));
  Text.ForEachPiece([&](const char* Bytes, std::size_t Length) { out.append(Bytes, Length); });
  return out;
}

std::optional<TRecoveryCopy> ParseRecoveryCopy(const std::string& Bytes) {
  std::string_view rest = Bytes;
  const bool edits = rest.starts_with(kEditsMagic);
  if (!edits && !rest.starts_with(kMagic)) return std::nullopt;
  rest.remove_prefix(edits ? kEditsMagic.size() : kMagic.size());
  TRecoveryCopy copy;
  // Each flag records that its field was seen and, for numbers, that it parsed; a repeated key
  // overwrites the earlier value and flag.
  bool path = false, codePage = false, written = false, base = false, length = false;
  std::uint64_t total = 0;
  for (;;) {
    const std::optional<std::string_view> line = TakeLine(rest);
    if (!line) return std::nullopt;
    if (line->empty()) break;
    const std::size_t eq = line->find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line->substr(0, eq), value = line->substr(eq + 1);
    if (key == "path") {
      const auto p = UnescapeLine(value);
      if (!p) return std::nullopt;
      copy.Path = *p;
      path = true;
    } else if (key == "codepage") {
      codePage = ReadNumber(value, copy.CodePage);
    } else if (key == "written") {
      written = ReadNumber(value, copy.Written);
    } else if (key == "base" && edits) {
      // "<length> <digest> <read|as-is>"
      const std::size_t a = value.find(' '), b = value.rfind(' ');
      TRecoveryCopy::TBase t;
      // a == b when the value has fewer than two spaces; the digest lies between the first and
      // last space and must be 32 characters.
      if (a == b || !ReadNumber(value.substr(0, a), t.Length)) return std::nullopt;
      t.Digest = String(value.substr(a + 1, b - a - 1));
      const std::string_view how = value.substr(b + 1);
      if (t.Digest.size() != 32 || (how != "read" && how != "as-is")) return std::nullopt;
      t.AsRead = how == "read";
      copy.Base = std::move(t);
      base = true;
    } else if (key == "length" && edits) {
      length = ReadNumber(value, total);
    }
  }
  if (!path || !codePage || !written) return std::nullopt;
  if (!edits) {
    copy.Text.assign(rest);
    return copy;
  }
  if (!base || !length || copy.Path.empty()) return std::nullopt;
  std::optional<std::vector<TRecoveryCopy::TPiece>> pieces = ParsePieces(rest, copy.Base->Length, total);
  if (!pieces) return std::nullopt;
  copy.Pieces = std::move(*pieces);
  return copy;
}

std::optional<AnsiString> RecoveredText(const TRecoveryCopy& Copy) {
  if (!Copy.Base) return Copy.Text;
  AnsiString base;
  try {
    // The base is read the way it was taken: through the document reader, which gives CR LF
    // breaks, or as the file's raw bytes.
    if (Copy.Base->AsRead) {
      TDocumentRead read;
      read.Run(Copy.Path);
      base = std::move(read.Text);
    } else {
      base = ReadFileBytes(Copy.Path);
    }
  } catch (const std::exception&) {
    // A file that cannot be read is treated like a changed one: the copy cannot be rebuilt.
    return std::nullopt;
  }
  if (base.size() != Copy.Base->Length || TTextDigest::Of(base) != Copy.Base->Digest) return std::nullopt;
  std::uint64_t length = 0;
  for (const TRecoveryCopy::TPiece& p : Copy.Pieces) length += p.Length;
  AnsiString text;
  text.reserve(static_cast<std::size_t>(length));
  for (const TRecoveryCopy::TPiece& p : Copy.Pieces) {
    if (p.Bytes.empty())
      text.append(base, static_cast<std::size_t>(p.From), static_cast<std::size_t>(p.Length));
    else
      text += p.Bytes;
  }
  return text;
}
