// The system code page: choice, character boundaries and conversions.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <vector>

#include "system/CodePage.h"
#include "system/CodePageGuess.h"

namespace {

TEST(CodePage, ChosenByEnvironmentThenLocale) {
  setenv("TYPEWRITER_CODEPAGE", "932", 1);
  EXPECT_EQ(DetectSystemCodePage(), CP_SHIFTJIS);
  setenv("TYPEWRITER_CODEPAGE", "65001", 1);
  EXPECT_EQ(DetectSystemCodePage(), CP_UTF8);
  unsetenv("TYPEWRITER_CODEPAGE");
  EXPECT_EQ(DetectSystemCodePage(), CP_UTF8);  // the tests run in a UTF-8 locale
}

TEST(CodePage, AnUnknownSettingIsReportedWithTheAcceptedValuesAndTheCodePageUsed) {
  setenv("TYPEWRITER_CODEPAGE", "1252", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(DetectSystemCodePage(), CP_UTF8);
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("TYPEWRITER_CODEPAGE");
  for (const char* part : {"TYPEWRITER_CODEPAGE", "\"1252\"", "932", "65001", "65001 (UTF-8) を使います"})
    EXPECT_NE(said.find(part), std::string::npos) << part << " in: " << said;
  // Known values and no value at all pass silently.
  testing::internal::CaptureStderr();
  setenv("TYPEWRITER_CODEPAGE", "932", 1);
  DetectSystemCodePage();
  unsetenv("TYPEWRITER_CODEPAGE");
  DetectSystemCodePage();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

struct Conv {
  const char* Utf8;
  const char* Bytes;
};

TEST(CodePage, WindowsJapaneseConversions) {
  SetSystemCodePage(CP_SHIFTJIS);
  const Conv cases[] = {
      {"a\\", "a\\"},                                  // ASCII stays, the backslash too
      {"\xE3\x81\x82", "\x82\xA0"},                    // hiragana a
      {"\xE6\xBC\xA2\xE5\xAD\x97", "\x8A\xBF\x8E\x9A"},  // kanji
      {"\xEF\xBD\xB1", "\xB1"},                        // half-width katakana a
      {"\xEF\xBD\x9E", "\x81\x60"},                    // full-width tilde, as Windows maps it
      {"\xE2\x91\xA0", "\x87\x40"},                    // circled digit one (NEC row 13)
      {"\xED\x95\x9C\xE2\x82\xAC", "??"},              // Hangul and the euro sign: not in the code page
  };
  for (const Conv& c : cases) {
    EXPECT_EQ(Utf8ToCodePage(c.Utf8), c.Bytes) << c.Utf8;
    if (std::string(c.Bytes).find('?') == std::string::npos) {
      EXPECT_EQ(CodePageToUtf8(c.Bytes), c.Utf8) << c.Utf8;
    }
  }
  // Invalid sequences show as replacement characters, one per byte, and count one byte each.
  EXPECT_EQ(CodePageToQString(AnsiString("\x81\x20\xFD", 3)), QString::fromUtf8("\xEF\xBF\xBD \xEF\xBF\xBD"));
  struct Len {
    const char* Bytes;
    int Length;
  } lengths[] = {{"A", 1}, {"\x82\xA0", 2}, {"\x81\x20", 1}, {"\x81", 1}, {"\xB1\xB1", 1}, {"\xE0\x40", 2}, {"\xFD\x40", 1}};
  for (const Len& l : lengths) EXPECT_EQ(CharLength(l.Bytes, std::strlen(l.Bytes)), l.Length) << l.Bytes;
  // The start of the character holding a byte, found from a known boundary.
  const char text[] = "a\x82\xA0\x82\xA0" "b";
  EXPECT_EQ(CharStartAt(text, 0, 2), 1u);
  EXPECT_EQ(CharStartAt(text, 0, 4), 3u);
  EXPECT_EQ(CharStartAt(text, 0, 5), 5u);
  EXPECT_TRUE(IsLeadByte(0x81) && IsLeadByte(0xFC) && !IsLeadByte(0xA0) && !IsLeadByte(0x40));
}

TEST(CodePage, Utf8KeepsInvalidBytes) {
  SetSystemCodePage(CP_UTF8);
  struct Len {
    const char* Bytes;
    int Length;
  } lengths[] = {{"\xE3\x81\x82", 3}, {"\xF0\x9F\x98\x80", 4}, {"\xE3\x81", 1}, {"\xC0\x80", 1}, {"\xED\xA0\x80", 1}, {"\x80", 1}};
  for (const Len& l : lengths) EXPECT_EQ(CharLength(l.Bytes, std::strlen(l.Bytes)), l.Length) << l.Bytes;
  EXPECT_EQ(CodePageToQString(AnsiString("a\xE3\x81" "b", 4)), QString::fromUtf8("a\xEF\xBF\xBD\xEF\xBF\xBD" "b"));
  // A character cut short by the end of the text: nothing past its terminating zero is read.
  const std::vector<char> cut{'\xF0', '\x90', '\0'};
  EXPECT_EQ(CharStartAt(cut.data(), 0, 1), 1u);
  const std::vector<char> whole{'a', '\xF0', '\x9F', '\x98', '\x80', '\0'};
  EXPECT_EQ(CharStartAt(whole.data(), 0, 3), 1u);
  EXPECT_EQ(CharStartAt(whole.data(), 0, 5), 5u);
  EXPECT_EQ(QStringToCodePage(QString::fromUtf8("\xE6\x97\xA5")), "\xE6\x97\xA5");
  EXPECT_FALSE(IsLeadByte(0x81));
}

struct Guess {
  const char* What;
  std::string Bytes;
  int Expected;  // 0: the default
};

TEST(CodePageGuess, DecidesFromTheBytesAsTheyComeInPieces) {
  const std::string sjisJapanese = "<b>\x91\xBE\x8E\x9A</b> \x95\x5C\x83\x5C \xB6\xC5\r\n";  // 太字 表ソ ｶﾅ
  const std::string utf8Japanese = "<b>\xE5\xA4\xAA\xE5\xAD\x97</b> \xE8\xA1\xA8\r\n";
  const Guess cases[] = {
      {"UTF-8 Japanese", utf8Japanese, CP_UTF8},
      {"UTF-8 with a four-byte character", "a\xF0\x9F\x98\x80", CP_UTF8},
      {"Shift-JIS with 0x5C trail bytes and half-width kana", sjisJapanese, CP_SHIFTJIS},
      {"Shift-JIS half-width kana alone", "\xB1\xB2\xB3", CP_SHIFTJIS},
      {"pure ASCII", "plain text\r\n", 0},
      {"empty", "", 0},
      {"UTF-8 with one stray byte", utf8Japanese + "\x82" + utf8Japanese, 0},
      {"Shift-JIS cut after a lead byte", "\x95\x5C\x95", 0},
      {"UTF-8 cut inside a character", "\xE8\xA1\xA8 \xE8", 0},
      {"bytes neither can be", std::string("\x89PNG\r\n\x1A\n\0\0\xFF\xFE\x80\xA0", 14), 0},
      {"Latin-1", "caf\xE9 cr\xE8me", 0},
      {"surrogates are no UTF-8", "\xED\xA0\x80", 0},
  };
  for (const int fallback : {CP_UTF8, CP_SHIFTJIS}) {
    for (const Guess& c : cases) {
      const int expected = c.Expected ? c.Expected : fallback;
      EXPECT_EQ(TCodePageGuess::Of(c.Bytes, fallback), expected) << c.What;
      // The same answer however the bytes are cut into pieces.
      for (std::size_t piece : {1u, 2u, 3u, 5u, 16u, 17u}) {
        TCodePageGuess guess;
        std::string text;
        for (std::size_t at = 0; at < c.Bytes.size(); at += piece) {
          text += c.Bytes.substr(at, piece);
          guess.Read(text);
        }
        EXPECT_EQ(guess.Finish(text, fallback), expected) << c.What << " in pieces of " << piece;
      }
    }
  }
  // A long run of ASCII (looked at 16 bytes at a time) before and after the deciding bytes.
  const std::string ascii(1000, 'a');
  EXPECT_EQ(TCodePageGuess::Of(ascii + sjisJapanese + ascii, CP_UTF8), CP_SHIFTJIS);
  EXPECT_EQ(TCodePageGuess::Of(ascii + utf8Japanese + ascii, CP_SHIFTJIS), CP_UTF8);
  // Bytes that stop being UTF-8 late are looked at as Shift-JIS from their start.
  EXPECT_EQ(TCodePageGuess::Of("\xE3\x81\x82\xE3\x81\x84" + ascii + "\x82\xA0", CP_UTF8), CP_SHIFTJIS);
  EXPECT_EQ(TCodePageGuess::Of(utf8Japanese + ascii + "\x82\xA0", CP_UTF8), CP_UTF8);
}

TEST(CodePage, SwitchingTellsTheHandlerAndConvertsBetweenCodePages) {
  SetSystemCodePage(CP_UTF8);
  std::vector<std::pair<int, int>> heard;
  SetCodePageChangedHandler([&](int From, int To) {
    EXPECT_EQ(SystemCodePage(), To);
    heard.emplace_back(From, To);
  });
  SetSystemCodePage(CP_SHIFTJIS);
  SetSystemCodePage(CP_SHIFTJIS);
  SetSystemCodePage(CP_UTF8);
  SetCodePageChangedHandler({});
  SetSystemCodePage(CP_SHIFTJIS);
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{CP_UTF8, CP_SHIFTJIS}, {CP_SHIFTJIS, CP_UTF8}}));
  EXPECT_EQ(ConvertCodePage("\xE8\xA1\xA8 \xEF\xBD\xB6", CP_UTF8, CP_SHIFTJIS), "\x95\x5C \xB6");
  EXPECT_EQ(ConvertCodePage("\x95\x5C \xB6", CP_SHIFTJIS, CP_UTF8), "\xE8\xA1\xA8 \xEF\xBD\xB6");
  EXPECT_EQ(ConvertCodePage("\xF0\x9F\x98\x80", CP_UTF8, CP_SHIFTJIS), "?");
  // Whatever is in force, the code page asked for is the one used.
  EXPECT_EQ(CodePageToUtf8("\x95\x5C", CP_SHIFTJIS), "\xE8\xA1\xA8");
  EXPECT_EQ(Utf8ToCodePage("\xE8\xA1\xA8", CP_UTF8), "\xE8\xA1\xA8");
  EXPECT_EQ(CharLength("\xE8\xA1\xA8", 3, CP_UTF8), 3);
  SetSystemCodePage(CP_UTF8);
}

}  // namespace
