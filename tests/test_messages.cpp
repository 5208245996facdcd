// The platform's failures speak Japanese, as the program does, and keep the file name and
// the system's reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "rtl/Classes.h"
#include "rtl/List.h"
#include "rtl/Strings.h"
#include "system/FileIO.h"
#include "system/IniFiles.h"
#include "system/SafeSave.h"

namespace {

TEST(PlatformMessages, FailuresAreWordedInJapaneseAndNameTheirFile) {
  QTemporaryDir dir;
  const std::string missing = dir.filePath("missing.txt").toStdString();
  const std::string folder = dir.path().toStdString();
  const std::string nowhere = dir.filePath("no/such/folder/a.txt").toStdString();
  ASSERT_TRUE(QDir(dir.path()).mkdir("memo.ini"));
  const std::string big = dir.filePath("big.txt").toStdString();
  SaveFileSafely(big, "two bytes or more");
  const std::string iniFolder = dir.filePath("memo.ini").toStdString();
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::string wording, file;
  };
  const Case cases[] = {
      {"a missing file", [&] { ReadFileBytes(missing); }, "ファイル \"" + missing + "\" を開けません。", missing},
      {"a folder", [&] { ReadFileBytes(folder); }, "\" を開けません。フォルダーです。", folder},
      {"a device", [] { ReadFileBytes("/dev/zero"); }, "\" を開けません。通常のファイルではありません。", "/dev/zero"},
      {"a file too large", [&] { ReadFileBytes(big, 1); }, "\" を開けません。ファイルが大きすぎます。", big},
      {"a file in no folder", [&] { SaveFileSafely(nowhere, "x"); }, "ファイル \"" + nowhere + "\" を作成できません。",
       nowhere},
      {"a settings file that is a folder", [&] { TIniFile(iniFolder).WriteInteger("data", "width", 1); },
       "\"" + iniFolder + "\" に書き込めません。", iniFolder},
      {"an index past a list", [] { TList().Items(3); }, "リストのインデックスが範囲外です (3)", ""},
      {"a foreign assignment", [] {
         TStringList source;
         TComponent(nullptr).Assign(&source);
       }, "を TComponent に代入できません",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.fail();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.wording), std::string::npos) << what;
      EXPECT_NE(what.find(c.file), std::string::npos) << what;
      for (const char* english : {"Cannot", "Unable", "out of bounds", "It is"})
        EXPECT_EQ(what.find(english), std::string::npos) << what;
    }
  }
  // The system's own reason follows the program's words.
  try {
    ReadFileBytes(missing);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_GT(what.size(), what.find("を開けません。") + std::string("を開けません。").size()) << what;
  }
}

}  // namespace
