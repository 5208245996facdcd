// TIniFile with the Windows profile-file semantics the settings file relies on.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "FileBytes.h"
#include "system/CodePage.h"
#include "system/IniFiles.h"

namespace {

// Each test gets its own empty temporary folder, removed with the fixture; path and file name the
// same memo.ini inside it, as a QString for the Qt helpers and as a std::string for TIniFile and
// for searching error messages.
class IniFile : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Members are built in declaration order, so dir must stay above path: path calls dir.filePath,
  // which needs the folder to exist first.
  QString path = dir.filePath("memo.ini");
  std::string file = path.toStdString();
};

TEST_F(IniFile, IntegersReadAsTheLibraryReadsThem) {
  // The default passed to ReadInteger is 99, so an expected 99 means the text was refused. "0x300"
  // and "$300" both give 3*256 = 768, "$FFFFFFFF" keeps its 32 bits and reads as -1, "2147483648"
  // is one past the largest Integer and is refused, and "-$FFFFFFFF" negates -1 to give 1.
  struct Case {
    const char* text;
    Integer expected;
  } cases[] = {
      {"716", 716},       {"-12", -12},     {"+7", 7},         {"0x300", 768},   {"0X1f", 31},
      {"$300", 768},      {"$FFFFFFFF", -1}, {"  42  ", 42},   {"abc", 99},      {"12px", 99},
      {"", 99},           {"0x", 99},        {"$", 99},        {"2147483647", 2147483647},
      {"2147483648", 99}, {"-2147483648", -2147483647 - 1},    {"\"300\"", 300}, {"1e3", 99},
      // The smallest Integer in hexadecimal, and signs over all 32 bits.
      {"-$80000000", -2147483647 - 1}, {"-0x80000000", -2147483647 - 1}, {"-$FFFFFFFF", 1},
  };
  for (const Case& c : cases) {
    // The whole file is rewritten for each case and a new TIniFile is made, so no case can see the
    // value of the one before.
    Spit(path, std::string("[data]\r\nwidth=") + c.text + "\r\n");
    EXPECT_EQ(TIniFile(file).ReadInteger("data", "width", 99), c.expected) << "value \"" << c.text << "\"";
  }
}

TEST_F(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  // The object is made before any file exists and the file is written later, yet the later read
  // finds height=6: reads go to the file as it is then.
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("data", "width", 717), 717);
  EXPECT_EQ(ini.ReadString("data", "fontname", "FixedSys"), "FixedSys");
  Spit(path, "[other]\r\nwidth=5\r\n[data]\r\nheight=6\r\n");
  // width exists only under [other], so a key is looked up in the named section alone.
  EXPECT_EQ(ini.ReadInteger("data", "width", 717), 717);
  EXPECT_EQ(ini.ReadInteger("DATA", "HEIGHT", 0), 6);  // names match without case
}

TEST_F(IniFile, ValuesAreTrimmedAndCutAt1023Bytes) {
  const std::string longName(1500, 'x');
  // The spaces around the key and the value go, but the one inside the value stays; the 1500-byte
  // value comes back as its first 1023 bytes.
  Spit(path, "[data]\r\n  fontname =   IPA Gothic  \r\nlong=" + longName + "\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("data", "fontname", ""), "IPA Gothic");
  EXPECT_EQ(ini.ReadString("data", "long", ""), std::string(1023, 'x'));
}

TEST_F(IniFile, WritingCreatesTheFileAndTheSection) {
  TIniFile ini(file);
  ini.WriteInteger("data", "width", 717);
  ini.WriteInteger("data", "height", 384);
  ini.WriteString("data", "fontname", "FixedSys");
  // A missing file is made with a [data] header, CR LF breaks and the keys in the order they were
  // written.
  EXPECT_EQ(Slurp(path), "[data]\r\nwidth=717\r\nheight=384\r\nfontname=FixedSys\r\n");
  EXPECT_EQ(ini.ReadInteger("data", "height", 0), 384);
}

TEST_F(IniFile, WritingLeavesEveryOtherLineAsItWas) {
  // This text has LF breaks and no break after its last line.
  const std::string before =
      "; kept\n[first]\nwidth=1\n\n[data]\nfontname = Old\nextra=keep me\n\n[last]\nwidth=3";
  Spit(path, before);
  TIniFile ini(file);
  ini.WriteString("data", "fontname", "New");
  ini.WriteInteger("data", "width", 800);
  ini.WriteInteger("zzz", "a", 1);
  // Only the written lines change. A rewritten key loses its spaces, and a new key goes after the
  // last line of its section, before the blank line. The last line gains a break, a new section
  // goes at the end, and every added line takes the file's LF break.
  EXPECT_EQ(Slurp(path),
            "; kept\n[first]\nwidth=1\n\n[data]\nfontname=New\nextra=keep me\nwidth=800\n\n[last]\nwidth=3\n"
            "[zzz]\na=1\n");
  EXPECT_EQ(ini.ReadInteger("first", "width", 0), 1);
  EXPECT_EQ(ini.ReadInteger("last", "width", 0), 3);
}

TEST_F(IniFile, AFileThatCannotBeWrittenRaisesAnErrorNamingIt) {
  // A folder at the file's path makes the write fail.
  ASSERT_TRUE(QDir(dir.path()).mkdir("memo.ini"));  // a folder where the file should be
  TIniFile ini(file);
  try {
    ini.WriteInteger("data", "width", 1);
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  // After the failed write the key still reads as absent, so the value that could not be written
  // is not seen by later reads.
  EXPECT_EQ(ini.ReadInteger("data", "width", 5), 5);
}

TEST_F(IniFile, AWriteCutOffKeepsTheOldFileAndLeavesNoTemporaryFile) {
  Spit(path, "[data]\r\nwidth=100\r\n");
  TIniFile ini(file);
  // A write past the size limit raises SIGXFSZ, whose default action ends the process; with the
  // signal ignored, the write fails with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit none = old;
  none.rlim_cur = 0;
  // A soft limit of 0 bytes makes any write that grows a file fail.
  setrlimit(RLIMIT_FSIZE, &none);
  bool raised = false;
  try {
    ini.WriteInteger("data", "width", 200);
  } catch (const EIniFileException& e) {
    raised = std::string(e.what()).find(file) != std::string::npos;
  }
  // The limit goes back before any check, so later tests and the test runner can grow files again.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(raised);
  EXPECT_EQ(Slurp(path), "[data]\r\nwidth=100\r\n");
  // Hidden entries are listed too, so a file of any name left by the failed write would show here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"memo.ini"});
}

TEST_F(IniFile, EachFileIsReadAndWrittenInItsOwnCodePage) {
  // A memo.ini copied from a Japanese Windows machine: its font name in Shift-JIS, whatever the
  // code page in force.
  const std::string sjisName = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
  // The file is read and written with each code page in force in turn, so the file's own bytes,
  // not the code page in force, must decide how it is handled.
  for (const int inForce : {CP_UTF8, CP_SHIFTJIS}) {
    SCOPED_TRACE(inForce);
    SetSystemCodePage(inForce);
    Spit(path, "[data]\r\nfontname=" + sjisName + "\r\nfontsize=12\r\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("data", "fontname", ""), "ＭＳ Ｐゴシック");
    // Written back in Shift-JIS: the file stays one Windows can read.
    ini.WriteString("data", "fontname", "ＭＳ ゴシック");
    // Only the written value changes, and it is stored in the file's code page; the fontsize line
    // is kept byte for byte.
    EXPECT_EQ(Slurp(path), "[data]\r\nfontname=\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E\r\nfontsize=12\r\n");
    // A file made here, or one of ASCII alone, is in the default code page.
    Spit(path, "[data]\r\nwidth=1\r\n");
    ini.WriteString("data", "fontname", "ＭＳ Ｐゴシック");
    // A file of ASCII alone gives no sign of a code page, so the new name is written in
    // DefaultCodePage(): as UTF-8 text if that is the default, else as the Shift-JIS bytes used
    // above.
    const std::string name = DefaultCodePage() == CP_UTF8 ? "ＭＳ Ｐゴシック" : sjisName;
    EXPECT_EQ(Slurp(path), "[data]\r\nwidth=1\r\nfontname=" + name + "\r\n");
    EXPECT_EQ(ini.ReadString("data", "fontname", ""), "ＭＳ Ｐゴシック");
  }
  // A long value is cut before a character of the file's code page that would not fit whole.
  Spit(path, "[data]\r\nlong=" + std::string(1022, 'x') + "\x82\xA0\r\n");
  EXPECT_EQ(TIniFile(file).ReadString("data", "long", ""), std::string(1022, 'x'));
  // Likewise 1021 bytes plus a three-byte character: the cut falls inside it, so 1021 bytes are
  // left.
  Spit(path, "[data]\r\nlong=" + std::string(1021, 'x') + "\xE3\x81\x82\r\n");
  EXPECT_EQ(TIniFile(file).ReadString("data", "long", ""), std::string(1021, 'x'));
  // The code page in force is shared by every test, so UTF-8 is put back for the tests that
  // follow.
  SetSystemCodePage(CP_UTF8);
}

}  // namespace
