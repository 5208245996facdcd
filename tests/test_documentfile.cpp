// The byte-level rules of reading the document and the folder of a path.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DocumentFile.h"
#include "rtl/Rounding.h"
#include "rtl/SysUtils.h"
#include "system/LineBreaks.h"
#include "system/Paths.h"

namespace {

TEST(DocumentFile, LineBreaksBecomeCrLf) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"\r\r\n\n\r", "\r\n\r\n\r\n\r\n"},
      {"", ""},
      // A Shift-JIS character passes whole; a lead byte before a line break is not one.
      {"\x82\xA0\n\x95\x5C\r", "\x82\xA0\r\n\x95\x5C\r\n"},
      {"\x82\n", "\x82\r\n"},
      // UTF-8 bytes of a character never look like a line break.
      {"\xE3\x81\x82\n", "\xE3\x81\x82\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeLineBreaks(c.in), c.out) << c.in;
    // Read in pieces, a file gives the same text wherever its pieces end (a CR LF split too).
    for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
      TLineBreakNormalizer pieces;
      std::string out;
      pieces.Append(out, c.in.data(), cut);
      pieces.Append(out, c.in.data() + cut, c.in.size() - cut);
      EXPECT_EQ(out, c.out) << c.in << " cut at " << cut;
    }
  }
}

TEST(DocumentFile, FoldersOfPaths) {
  EXPECT_EQ(FolderOfPath("/home/u/docs/a.txt"), "/home/u/docs");
  EXPECT_EQ(FolderOfPath("/a.txt"), "/");
  EXPECT_EQ(FolderOfPath("a.txt"), ".");
  EXPECT_EQ(FolderOfPath("sub/a.txt"), "sub");
}

TEST(DocumentFile, RoundingTakesHalvesToTheEvenNeighbour) {
  EXPECT_EQ(Round(1024 * 0.7), 717);
  EXPECT_EQ(Round(601 * 0.5), 300);
  EXPECT_EQ(Round(603 * 0.5), 302);
  EXPECT_EQ(Round(768 * 0.5), 384);
  EXPECT_EQ(Round(2.4999), 2);
}

TEST(DocumentFile, AFileThatCannotBeReadNamesItself) {
  QTemporaryDir dir;
  const std::string paths[] = {dir.filePath("missing.txt").toStdString(), dir.path().toStdString(), "/dev/zero"};
  for (const std::string& path : paths) {
    try {
      ReadDocumentFile(path);
      ADD_FAILURE() << path;
    } catch (const EFOpenError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
  }
}

TEST(DocumentFile, WritingKeepsTheTargetsPermissions) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  WriteDocumentFile(path.toStdString(), "old");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  WriteDocumentFile(path.toStdString(), "new\r\n");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "new\r\n");
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther |
                                         QFile::ReadGroup),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
}

TEST(DocumentFile, SavingThroughALinkWritesTheLinkedFileAndKeepsTheLink) {
  QTemporaryDir dir;
  const QString target = dir.filePath("real.txt");
  const QString link = dir.filePath("link.txt");
  WriteDocumentFile(target.toStdString(), "old");
  ASSERT_TRUE(QFile::link(target, link));
  WriteDocumentFile(link.toStdString(), "new");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "new");
}

}  // namespace
