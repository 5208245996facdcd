// Every test executable runs with a real QApplication on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {
// Each test keeps its recovery copies in a state folder of its own, so no test is offered
// another's unsaved text, and the user's own folder is never touched.
class StateFolderPerTest : public ::testing::EmptyTestEventListener {
  std::unique_ptr<QTemporaryDir> FDir;
  void OnTestStart(const ::testing::TestInfo&) override {
    FDir = std::make_unique<QTemporaryDir>();
    setenv("XDG_STATE_HOME", FDir->path().toLocal8Bit().constData(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { FDir.reset(); }
};
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StateFolderPerTest);
  return RUN_ALL_TESTS();
}
