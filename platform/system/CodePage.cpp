/*
 * Chooses the code page of document text, Shift-JIS (Windows-31J) or UTF-8, and converts between
 * it and Unicode. The default is decided once, from TYPEWRITER_CODEPAGE or the locale's codeset;
 * SetSystemCodePage can replace it and calls the registered handler. CharLength and DecodeChar
 * step through bytes one character at a time, using a Shift-JIS table read once from iconv or the
 * strict UTF-8 check in Utf8SeqLength. Bytes that form no character count as one byte and decode
 * to U+FFFD. Conversion to Windows-31J goes through a shared iconv descriptor and writes "?" for
 * characters it cannot hold.
 */
#include "system/CodePage.h"

#include <iconv.h>
#include <langinfo.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "rtl/Consts.h"

namespace {

// Zero means not chosen yet; SystemCodePage fills it in on first use.
int g_codePage = 0;
TCodePageChanged g_changed;

int LocaleCodePage() {
  std::string cs = nl_langinfo(CODESET);
  // Upper-casing lets a codeset such as "sjis" or "eucJP" match the names below.
  std::transform(cs.begin(), cs.end(), cs.begin(), [](unsigned char c) { return std::toupper(c); });
  // A Japanese multibyte locale gets the Japanese ANSI code page; everything else UTF-8.
  if (cs == "SHIFT_JIS" || cs == "SJIS" || cs == "CP932" || cs == "WINDOWS-31J" || cs == "EUC-JP" ||
      cs == "EUCJP")
    return CP_SHIFTJIS;
  return CP_UTF8;
}

int DecideCodePage() {
  const char* env = std::getenv("TYPEWRITER_CODEPAGE");
  // Only these exact strings are accepted; " 932" or "0932" count as unknown.
  if (env && std::strcmp(env, "932") == 0) return CP_SHIFTJIS;
  if (env && std::strcmp(env, "65001") == 0) return CP_UTF8;
  const int codePage = LocaleCodePage();
  // A value the program does not know must not pass unnoticed.
  if (env && *env) std::fprintf(stderr, "typewriter: %s\n", SUnknownCodePage(env, codePage).c_str());
  return codePage;
}

// Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC; a trail byte is 0x40 to 0xFC except 0x7F.
inline bool IsSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsSjisTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Windows-31J to Unicode, read once from iconv: 256 single bytes and every lead/trail pair.
struct SjisTable {
  std::array<char32_t, 256> Single{};
  // The table is indexed by (lead << 8) | trail, so lead 0x82 with trail 0xA0 is entry 0x82A0;
  // pairs that are not lead/trail stay U+FFFD.
  std::unique_ptr<char32_t[]> Double{new char32_t[65536]};
};

// Resets the converter's state and then converts n bytes to a single UTF-32LE value. A failed
// call, unconsumed input or output that is not exactly four bytes gives U+FFFD.
char32_t IconvOne(iconv_t cd, const unsigned char* bytes, std::size_t n) {
  char in[2] = {static_cast<char>(bytes[0]), n > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char32_t out = 0;
  char* ip = in;
  std::size_t il = n;
  char* op = reinterpret_cast<char*>(&out);
  std::size_t ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || ol != 0) return 0xFFFD;
  return out;
}

const SjisTable& Sjis() {
  // Built once, on first use, by the static initialiser and never freed. If iconv cannot open
  // CP932, only ASCII is mapped and every other byte reads as U+FFFD.
  static const SjisTable* table = [] {
    auto* t = new SjisTable;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    std::fill(t->Double.get(), t->Double.get() + 65536, char32_t(0xFFFD));
    for (int b = 0; b < 256; ++b) t->Single[b] = b < 0x80 ? char32_t(b) : char32_t(0xFFFD);
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      for (int b = 0x80; b < 256; ++b) {
        // Lead bytes on their own keep U+FFFD in the single-byte table.
        if (IsSjisLead(static_cast<unsigned char>(b))) continue;
        unsigned char one[1] = {static_cast<unsigned char>(b)};
        t->Single[b] = IconvOne(cd, one, 1);
      }
      for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsSjisLead(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
          if (!IsSjisTrail(static_cast<unsigned char>(trail))) continue;
          unsigned char two[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
          t->Double[(lead << 8) | trail] = IconvOne(cd, two, 2);
        }
      }
      iconv_close(cd);
    }
    return t;
  }();
  return *table;
}

// Length of a well-formed UTF-8 sequence at P, 0 when it is not one.
int Utf8SeqLength(const unsigned char* p, std::size_t avail, char32_t& cp) {
  unsigned char b = p[0];
  if (b < 0x80) { cp = b; return 1; }
  int n;
  char32_t min;
  // Only these lead ranges are accepted, which rules out C0, C1 and F5 to FF at the outset.
  if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; min = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; min = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by Avail counts as malformed.
  if (avail < static_cast<std::size_t>(n)) return 0;
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 gives 0, below 0x800), surrogates and values above 0x10FFFF.
  // E3 81 82 passes as U+3042 with length 3.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

int DefaultCodePage() {
  // Cached, so an unknown TYPEWRITER_CODEPAGE is reported once; DetectSystemCodePage decides again
  // and may report it again.
  static const int codePage = DecideCodePage();
  return codePage;
}

int SystemCodePage() {
  if (g_codePage == 0) g_codePage = DefaultCodePage();
  return g_codePage;
}

int DetectSystemCodePage() { return DecideCodePage(); }

void SetSystemCodePage(int CodePage) {
  const int old = SystemCodePage();
  // Any value other than CP_SHIFTJIS becomes CP_UTF8. The handler runs only on a real change and
  // receives the old and new values.
  g_codePage = CodePage == CP_SHIFTJIS ? CP_SHIFTJIS : CP_UTF8;
  if (g_codePage != old && g_changed) g_changed(old, g_codePage);
}

void SetCodePageChangedHandler(TCodePageChanged Handler) { g_changed = std::move(Handler); }

const char* CodePageName(int CodePage) { return CodePage == CP_SHIFTJIS ? "Shift-JIS" : "UTF-8"; }

// Always false while the code page is UTF-8.
bool IsLeadByte(Byte B) { return SystemCodePage() == CP_SHIFTJIS && IsSjisLead(B); }

int CharLength(const char* P, std::size_t Avail, int CodePage) {
  const auto* p = reinterpret_cast<const unsigned char*>(P);
  if (p[0] < 0x80) return 1;
  // A lead byte without a valid trail, or with no byte left in Avail, counts as one byte.
  if (CodePage == CP_SHIFTJIS) return (IsSjisLead(p[0]) && Avail > 1 && IsSjisTrail(p[1])) ? 2 : 1;
  char32_t cp;
  int n = Utf8SeqLength(p, Avail, cp);
  // A malformed UTF-8 byte counts as one byte, so the caller moves forward by one and never gets
  // stuck.
  return n ? n : 1;
}

int CharLength(const char* P, std::size_t Avail) { return CharLength(P, Avail, SystemCodePage()); }

namespace {
char32_t DecodeIn(const char* P, std::size_t Avail, int& Length, int CodePage) {
  const auto* p = reinterpret_cast<const unsigned char*>(P);
  if (p[0] < 0x80) { Length = 1; return p[0]; }
  if (CodePage == CP_SHIFTJIS) {
    if (IsSjisLead(p[0]) && Avail > 1 && IsSjisTrail(p[1])) {
      Length = 2;
      return Sjis().Double[(p[0] << 8) | p[1]];
    }
    Length = 1;
    // A lone lead byte and an undefined single byte both read as U+FFFD.
    return Sjis().Single[p[0]];
  }
  char32_t cp;
  int n = Utf8SeqLength(p, Avail, cp);
  if (!n) { Length = 1; return 0xFFFD; }
  Length = n;
  return cp;
}
}  // namespace

char32_t DecodeChar(const char* P, std::size_t Avail, int& Length) { return DecodeIn(P, Avail, Length, SystemCodePage()); }
char32_t DecodeChar(const char* P, std::size_t Avail, int& Length, int CodePage) { return DecodeIn(P, Avail, Length, CodePage); }

// Walks whole characters from LineStart, which must itself start a character, and returns the
// start of the character that contains Offset. In Shift-JIS, with a two-byte character at bytes 0
// and 1, Offset 1 returns 0.
std::size_t CharStartAt(const char* Text, std::size_t LineStart, std::size_t Offset) {
  std::size_t i = LineStart;
  while (i < Offset) {
    // A character has at most 4 bytes; past Offset, reading stops at the terminating zero.
    std::size_t avail = Offset + 1 - i;
    while (avail < 4 && Text[i + avail - 1] != '\0') ++avail;
    std::size_t n = static_cast<std::size_t>(CharLength(Text + i, avail));
    if (i + n > Offset) return i;
    i += n;
  }
  return Offset;
}

QString CodePageToQString(const char* Bytes, std::size_t Length, int CodePage) {
  QString out;
  out.reserve(static_cast<qsizetype>(Length));
  std::size_t i = 0;
  while (i < Length) {
    int n;
    char32_t cp = DecodeIn(Bytes + i, Length - i, n, CodePage);
    // Characters outside the Basic Multilingual Plane go through fromUcs4, which writes them as a
    // surrogate pair.
    if (cp < 0x10000) {
      out.append(QChar(static_cast<char16_t>(cp)));
    } else {
      char32_t c = cp;
      out.append(QString::fromUcs4(&c, 1));
    }
    i += static_cast<std::size_t>(n);
  }
  return out;
}

QString CodePageToQString(const char* Bytes, std::size_t Length) {
  return CodePageToQString(Bytes, Length, SystemCodePage());
}

QString CodePageToQString(const AnsiString& Bytes) { return CodePageToQString(Bytes.data(), Bytes.size()); }

AnsiString QStringToCodePage(const QString& Text) { return QStringToCodePage(Text, SystemCodePage()); }

AnsiString QStringToCodePage(const QString& Text, int CodePage) {
  QByteArray utf8 = Text.toUtf8();
  // Every code page other than CP_SHIFTJIS receives Qt's UTF-8 bytes.
  if (CodePage != CP_SHIFTJIS) return AnsiString(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  AnsiString out;
  out.reserve(static_cast<std::size_t>(utf8.size()));
  // Plain ASCII needs no converter.
  bool ascii = std::all_of(utf8.cbegin(), utf8.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return AnsiString(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  // The mutex serialises use of the single static descriptor, whose state every iconv call
  // changes.
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char c : utf8) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return out;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = utf8.data();
  std::size_t il = static_cast<std::size_t>(utf8.size());
  // The buffer is reused each round, and whatever each round converts is appended to out right
  // away.
  std::string buf(il * 2 + 16, '\0');
  while (il > 0) {
    char* op = buf.data();
    std::size_t ol = buf.size();
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf.data(), static_cast<std::size_t>(op - buf.data()));
    // A result other than -1 means all remaining input was converted.
    if (r != static_cast<std::size_t>(-1)) break;
    // E2BIG only means the buffer filled; its contents are already in out, so the loop goes round
    // again with an empty buffer.
    if (errno == E2BIG) continue;
    // A character Windows-31J cannot hold: "?" in its place, then go on after it.
    out.push_back('?');
    char32_t cp;
    // Skips the whole UTF-8 sequence of the character that could not be written, or at least one
    // byte, so one character leaves one "?".
    int n = Utf8SeqLength(reinterpret_cast<const unsigned char*>(ip), il, cp);
    n = std::max(n, 1);
    ip += n;
    il -= static_cast<std::size_t>(n);
    // Clears any shift state left by the failed conversion before the next round.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

String CodePageToUtf8(const AnsiString& Bytes, int CodePage) {
  return CodePageToQString(Bytes.data(), Bytes.size(), CodePage).toUtf8().toStdString();
}

String CodePageToUtf8(const AnsiString& Bytes) { return CodePageToUtf8(Bytes, SystemCodePage()); }

AnsiString Utf8ToCodePage(const String& Utf8, int CodePage) {
  // UTF-8 is returned unchanged; any other value is passed on to QStringToCodePage.
  if (CodePage == CP_UTF8) return Utf8;
  return QStringToCodePage(QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size())), CodePage);
}

AnsiString Utf8ToCodePage(const String& Utf8) { return Utf8ToCodePage(Utf8, SystemCodePage()); }

AnsiString ConvertCodePage(const AnsiString& Bytes, int From, int To) {
  // When From equals To, the bytes come back as they are, malformed ones included. Otherwise
  // malformed bytes become U+FFFD on the way through Unicode.
  if (From == To) return Bytes;
  return QStringToCodePage(CodePageToQString(Bytes.data(), Bytes.size(), From), To);
}
