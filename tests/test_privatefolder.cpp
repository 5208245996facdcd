// The folder of recovery copies is the user's alone all the way down: every folder on the way
// to it is checked by its descriptor, as a table of who owns what (the user, root, nobody;
// links among them), and a folder whose name is swapped for a link after the check still
// gets the copy, never the link's target.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "AsOrdinaryUser.h"
#include "FileBytes.h"
#include "rtl/Consts.h"
#include "system/PrivateFolder.h"

namespace {

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

class PrivateFolder : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  void SetUp() override {
    // An ordinary user must be able to reach the folders below.
    ASSERT_EQ(::chmod(Native(dir.path()).constData(), 0755), 0);
  }
};

TEST_F(PrivateFolder, EveryFolderOnTheWayMustBeTheUsersOrRootsAndClosedToOthers) {
  const bool root = ::geteuid() == 0;
  // <dir>/above (the folder under test) / mine (the user's) / state: the private folder.
  struct Case {
    const char* what;
    bool byNobody;   // the program runs as nobody (root runs it otherwise)
    bool aboveNobodys;  // "above" is nobody's, not the running user's
    mode_t mode;     // of "above"
    bool link;       // "above" is a link (its owner as above) to a folder of the running user's
    const char* refused;  // the reason, or null when the folder is used
  };
  const Case cases[] = {
      {"the user's own", false, false, 0755, false, nullptr},
      {"another user's", false, true, 0755, false, SForeignFolder},
      {"root's, for an ordinary user", true, false, 0755, false, nullptr},
      {"the user's, writable by all", false, false, 0777, false, "ほかのユーザーも書き込めるフォルダーです。"},
      {"the user's, writable by all but sticky", false, false, 01777, false, nullptr},
      {"the user's link to the user's folder", false, false, 0755, true, nullptr},
      {"another user's link", false, true, 0755, true, SFolderIsALink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!root && (c.byNobody || c.aboveNobodys)) continue;
    const QString above = dir.filePath("above"), real = dir.filePath("real"), mine = above + "/mine";
    const QString folder = mine + "/state";
    QDir(above).removeRecursively();
    QFile::remove(above);
    QDir(real).removeRecursively();
    const uid_t user = c.byNobody ? AsOrdinaryUser::kNobody : ::geteuid();
    const uid_t other = c.aboveNobodys ? AsOrdinaryUser::kNobody : (c.byNobody ? 0 : user);
    if (c.link) {
      ASSERT_TRUE(QDir().mkpath(real + "/mine"));
      ASSERT_EQ(::chown(Native(real).constData(), user, user), 0);
      ASSERT_EQ(::symlink(Native(real).constData(), Native(above).constData()), 0);
      ASSERT_EQ(::lchown(Native(above).constData(), other, other), 0);
    } else {
      ASSERT_TRUE(QDir().mkpath(mine));
      ASSERT_EQ(::chown(Native(above).constData(), other, other), 0);
      ASSERT_EQ(::chmod(Native(above).constData(), c.mode), 0);
    }
    // "mine" is the running user's: only "above" differs between the cases.
    ASSERT_EQ(::chown(Native(c.link ? real + "/mine" : mine).constData(), user, user), 0);
    std::optional<AsOrdinaryUser> as;
    if (c.byNobody) as.emplace(QStringList{});
    String refusal;
    try {
      TPrivateFolder private_(folder.toStdString());
      private_.Write("copy", "bytes");
    } catch (const EFCreateError& e) {
      refusal = e.what();
    }
    as.reset();
    if (c.refused) {
      EXPECT_NE(refusal.find(c.refused), String::npos) << refusal;
      EXPECT_NE(refusal.find(above.toStdString()), String::npos) << refusal;
      EXPECT_FALSE(QFile::exists(folder));
    } else {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(Slurp(folder + "/copy"), "bytes");
      struct stat st;
      ASSERT_EQ(::stat(Native(folder).constData(), &st), 0);
      EXPECT_EQ(st.st_uid, user);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
  }
}

TEST_F(PrivateFolder, AFolderSwappedForALinkAfterItsCheckStillGetsTheCopy) {
  const QString folder = dir.filePath("state/morva-typewriter"), moved = dir.filePath("moved");
  const QString theirs = dir.filePath("theirs");
  ASSERT_TRUE(QDir().mkpath(theirs + "/morva-typewriter"));
  TPrivateFolder private_(folder.toStdString());
  private_.Write("first", "1");
  // Between the check and the writes: the folder above moved away, a link put in its place.
  ASSERT_TRUE(QDir().rename(dir.filePath("state"), moved));
  ASSERT_EQ(::symlink(Native(theirs).constData(), Native(dir.filePath("state")).constData()), 0);
  private_.Write("second", "2");
  private_.Write("first", "1 again");
  EXPECT_EQ(Slurp(moved + "/morva-typewriter/second"), "2");
  EXPECT_EQ(Slurp(moved + "/morva-typewriter/first"), "1 again");
  EXPECT_TRUE(QDir(theirs + "/morva-typewriter").isEmpty());
  EXPECT_EQ(*private_.Read("second", 100), "2");
}

}  // namespace
