// The typing sounds' stream on a PulseAudio server: a server of the test's own with a null sink,
// its monitor recorded by parec, so that what was heard is what the sink played.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <SDL_audio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "system/sound/PulseOutput.h"

namespace {
constexpr int kRate = 44100;
constexpr int Patience = 60000;

// A square wave of this many milliseconds, loud enough to tell from silence.
std::vector<std::uint8_t> Tone(int Ms) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < kRate * Ms / 1000; ++i) {
    const std::int16_t s = (i / 20) % 2 ? 12000 : -12000;
    bytes.push_back(static_cast<std::uint8_t>(s & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
  }
  return bytes;
}

class PulseStream : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("parec").isEmpty())
      GTEST_SKIP() << "needs pulseaudio and parec (scripts/deps.sh --tests installs them)";
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("run");
    QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The library finds the server in the runtime folder: this one's alone.
    oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    oldHome = qgetenv("HOME");
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")).constData(), 1);
    setenv("HOME", QFile::encodeName(dir.path()).constData(), 1);
    server.setStandardErrorFile(dir.filePath("pulse.log"));
    server.start("pulseaudio", {"--daemonize=no", "--exit-idle-time=-1", "-n", "--disallow-exit", "--use-pid-file=no",
                                "--load=module-null-sink sink_name=typing", "--load=module-native-protocol-unix"});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("run/pulse/native")); }, Patience));
    recorder.setStandardOutputFile(dir.filePath("heard.raw"));
    recorder.start("parec", {"-d", "typing.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=1",
                             "--latency-msec=10"});
    ASSERT_TRUE(recorder.waitForStarted());
    // A null sink renders its first two seconds in one block, before the recorder's short
    // latency takes over: a sound then would be heard late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(dir.filePath("heard.raw")).size() > kRate * 2 * 5 / 2; }, Patience));
    ASSERT_TRUE(output.Open(kRate, AUDIO_S16LSB, 1));
  }
  void TearDown() override {
    output.Close();
    for (QProcess* p : {&recorder, &server}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(Patience)) p->kill();
      p->waitForFinished();
    }
    setenv("XDG_RUNTIME_DIR", oldRuntime.constData(), 1);
    setenv("HOME", oldHome.constData(), 1);
  }

  // The sounds heard so far: the length in ms of each stretch of sound between silences; and how
  // long the recording has been quiet since the last.
  std::vector<int> Heard(int* QuietMs = nullptr) {
    QFile f(dir.filePath("heard.raw"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const auto* s = reinterpret_cast<const std::int16_t*>(raw.constData());
    std::vector<int> sounds;
    int start = -1, last = -1;
    for (int i = 0; i < raw.size() / 2; ++i) {
      if (std::abs(s[i]) < 2000) continue;
      // 20 ms quiet parts two sounds.
      if (start < 0 || i - last > kRate / 50) {
        if (start >= 0) sounds.push_back((last - start) * 1000 / kRate);
        start = i;
      }
      last = i;
    }
    if (start >= 0) sounds.push_back((last - start) * 1000 / kRate);
    if (QuietMs) *QuietMs = (raw.size() / 2 - last) * 1000 / kRate;
    return sounds;
  }

  QTemporaryDir dir;
  QByteArray oldRuntime, oldHome;
  QProcess server, recorder;
  TPulseOutput output;
};

// The loop's thread held up (preempted, or busy with the server) while keys come: no key waits
// for it, and once it goes on the newest of the sounds is heard, once.
TEST_F(PulseStream, PlayNeverWaitsForTheLoopAndTheNewestSoundIsHeardOnce) {
  const std::vector<std::uint8_t> shortTone = Tone(40), longTone = Tone(120);
  struct Row {
    const char* What;
    std::vector<const std::vector<std::uint8_t>*> Played;  // while the loop is held
    int HeardMs;  // the one sound heard
  };
  const Row rows[] = {
      {"one sound", {&shortTone}, 40},
      {"a second one before the first is heard", {&shortTone, &longTone}, 120},
  };
  std::uint64_t tag = 0;
  std::size_t heardBefore = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.What);
    // Another thread holds the loop until the test has played, or gives up after a long while.
    std::mutex m;
    std::condition_variable cv;
    bool held = false, played = false;
    std::atomic<bool> gaveUp{false};
    std::thread holder([&] {
      output.LockLoop();
      std::unique_lock<std::mutex> lock(m);
      held = true;
      cv.notify_all();
      if (!cv.wait_for(lock, std::chrono::milliseconds(Patience), [&] { return played; })) gaveUp = true;
      output.UnlockLoop();
    });
    {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return held; });
    }
    for (const auto* tone : r.Played) output.Play(tone->data(), tone->size(), ++tag);
    {
      std::lock_guard<std::mutex> lock(m);
      played = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_FALSE(gaveUp.load()) << "Play waited for the loop's lock";
    EXPECT_TRUE(output.Sounding());
    // Corked again after the newest sound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.Rested() == tag; }, Patience));
    // Recorded to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      int quiet = 0;
      return Heard(&quiet).size() > heardBefore && quiet >= 50;
    }, Patience));
    const std::vector<int> heard = Heard();
    ASSERT_EQ(heard.size(), heardBefore + 1) << "heard more than one sound";
    EXPECT_NEAR(heard.back(), r.HeardMs, 5);
    heardBefore = heard.size();
    EXPECT_FALSE(output.Sounding());
  }
}
}  // namespace
