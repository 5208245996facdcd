// The byte-level rules of reading the document and the folder of a path.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DocumentFile.h"
#include "FileBytes.h"
#include "rtl/Consts.h"
#include "system/DocumentReader.h"
#include "system/FileIO.h"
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

// A file another program changes while it is read: the read says so, and its stamp is the
// file's new one. The file was last written long ago, so that any write shows in its time.
TEST(DocumentFile, AFileChangedWhileItIsReadSaysSo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.txt");
  const std::string bytes(3u << 20, 'x');
  struct Case {
    const char* name;
    std::function<void(int)> change;  // on a descriptor open for writing
    bool changed;
  } cases[] = {
      {"untouched", [](int) {}, false},
      {"truncated", [](int fd) { ASSERT_EQ(::ftruncate(fd, 1000), 0); }, true},
      {"rewritten in place at the same size", [](int fd) { ASSERT_EQ(::pwrite(fd, "yyyy", 4, 2u << 20), 4); }, true},
      {"grown", [](int fd) { ASSERT_EQ(::pwrite(fd, "\nmore", 5, 3u << 20), 5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spit(path, bytes);
    const struct timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), longAgo, 0), 0);
    int pieces = 0;
    SetReadPieceHook([&](const String&) {
      if (++pieces != 1) return;
      const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY);
      c.change(fd);
      ::close(fd);
    });
    TDocumentRead read;
    ASSERT_TRUE(read.Run(path.toStdString()));
    SetReadPieceHook(nullptr);
    EXPECT_EQ(read.Changed, c.changed);
    EXPECT_FALSE(read.Cut);
    EXPECT_TRUE(read.Stamp == FileStampOf(path.toStdString()));
  }
}

// A file of the system's whose size says 0 but that reads on is read up to a cap and says it
// was cut; a small one is read whole.
TEST(DocumentFile, ASystemFileThatReadsOnIsCutWithAWord) {
  struct Case {
    const char* path;
    bool cut;
  } cases[] = {{"/proc/self/pagemap", true}, {"/proc/self/status", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::uint64_t sizeSeen = 1, done = 0;
    TDocumentRead read;
    ASSERT_TRUE(read.Run(c.path, nullptr, [&](std::uint64_t Done, std::uint64_t Size) {
      done = Done;
      sizeSeen = Size;
    }));
    EXPECT_EQ(read.Cut, c.cut);
    EXPECT_FALSE(read.Changed);
    EXPECT_EQ(sizeSeen, 0u) << "a size that says nothing was taken for the file's";
    EXPECT_EQ(done == SystemFileCap, c.cut) << done;
    EXPECT_LE(done, SystemFileCap);
  }
}

// The limit counts the text as the memo holds it, line breaks as CR LF, and a file past it is
// refused in its first piece, before the rest is read.
TEST(DocumentFile, TheSizeLimitCountsTheTextWithItsBreaksAsCrLfAndRefusesEarly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lines.txt");
  struct Case {
    std::size_t lines;  // of a lone LF each
    std::uint64_t limit;
    bool taken;
  } cases[] = {{70, 140, true}, {71, 140, false}, {3u << 20, 1u << 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines within " + std::to_string(c.limit));
    Spit(path, std::string(c.lines, '\n'));
    int pieces = 0;
    SetReadPieceHook([&](const String&) { ++pieces; });
    TDocumentRead read;
    read.MaxBytes = c.limit;
    try {
      ASSERT_TRUE(read.Run(path.toStdString()));
      EXPECT_TRUE(c.taken);
      EXPECT_EQ(read.Text.size(), 2 * c.lines);
    } catch (const EFOpenError& e) {
      EXPECT_FALSE(c.taken);
      EXPECT_NE(std::string(e.what()).find(SFileTooLarge), std::string::npos) << e.what();
      EXPECT_EQ(pieces, 0) << "read on after the text outgrew the limit";
      EXPECT_LE(read.Text.capacity(), c.limit + (1u << 20));
    }
    SetReadPieceHook(nullptr);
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
