// Typing sounds through the real main window and real key events. What is played is read
// back from SDL's disk audio driver, which writes every buffer that the device callback
// fills to a file, paced like a sound card; the device is opened in the sounds' own format,
// so the file holds the samples exactly as they were played.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "ModalAnswer.h"
#include "PlayedSounds.h"
#include "TestApplication.h"
#include "Waiting.h"
#include "Unit1.h"
#include "Unit2.h"
#include "system/CodePage.h"
#include "system/MMSystem.h"
#include "system/SoundPlayer.h"

extern int qInitResources_sounds();

namespace {

const char* const kNames[] = {"RETURN", "SPACE", "CHIME", "TAP"};

std::string ReadAll(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

std::string Image(const char* Name) { return ReadAll(QStringLiteral(":/WAVE/") + Name); }
std::string Samples(const char* Name) { return SoundSamples(Name); }
std::vector<Played> Split(const std::string& Out) { return SplitPlayed(Out); }

TSoundPlayer& Player() { return TSoundPlayer::Instance(); }

void LoadSoundResources() {
  static const int loaded = qInitResources_sounds();
  (void)loaded;
}

// Waits (without a deadline of its own that a test would depend on) until the audio thread
// has caught up: the last sound asked for has started, or has played to its end.
void WaitUntil(const std::function<bool()>& Done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done() && std::chrono::steady_clock::now() < giveUp) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
void WaitStarted() { WaitUntil([] { return Player().Trace().Started == Player().Trace().Requested; }); }
void WaitFinished() { WaitUntil([] { return Player().Trace().Finished == Player().Trace().Requested; }); }

// Holds the player's keeper the first time it comes to a step, until Release. Set after
// Shutdown, while no keeper runs.
class TKeeperHold {
 public:
  explicit TKeeperHold(TSoundPlayer::TCloseStep Step) {
    Player().SetCloseHook([this, Step](TSoundPlayer::TCloseStep At) {
      std::unique_lock<std::mutex> lock(FMutex);
      if (At != Step || !FArmed) return;
      FArmed = false;
      FHeld = true;
      FChanged.notify_all();
      FChanged.wait(lock, [this] { return FReleased; });
    });
  }
  // A keeper still held is let go: it must not wait on a hold that is gone.
  ~TKeeperHold() { Release(); }
  bool Held() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FHeld;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FReleased = true;
    }
    FChanged.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FHeld = false, FReleased = false, FArmed = true;
};

class TypingSounds : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString out;

  void SetUp() override {
    LoadSoundResources();
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    Application->SetParams({});
    ModalAnswer::Reset();
    out = dir.filePath("played.raw");
    UseDriver("disk");
  }

  void TearDown() override {
    delete Form2;
    delete Form1;
    Player().Shutdown();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(ModalAnswer::Pending(), 0);
  }

  // The driver SDL uses the next time the device is opened.
  void UseDriver(const char* Driver) {
    Player().Shutdown();
    setenv("SDL_AUDIODRIVER", Driver, 1);
    setenv("SDL_DISKAUDIOFILE", out.toLocal8Bit().constData(), 1);
  }

  void Start(std::vector<String> Args = {}) {
    Application->SetParams(Args);
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    ASSERT_TRUE(WaitFor([] { return !Form1->Reading(); }));
  }

  // Closes the device, which ends the file, and reads what was played.
  std::vector<Played> PlayedSoFar() {
    Player().Shutdown();
    return Split(ReadAll(out));
  }

  // A key pressed (and, unless it is held, released) as the window system delivers it;
  // then waits until its sound, if any, has reached the device.
  void Press(QWidget* Target, Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, bool AutoRepeat = false,
             bool Hold = false) {
    QString text;
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z && !(Mods & (Qt::ControlModifier | Qt::AltModifier)))
      text = QChar(static_cast<char16_t>((Mods & Qt::ShiftModifier ? 'A' : 'a') + (Key - Qt::Key_A)));
    else if (Key == Qt::Key_Space)
      text = " ";
    else if (Key == Qt::Key_Exclam)
      text = "!";
    QKeyEvent press(QEvent::KeyPress, Key, Mods, text, AutoRepeat);
    QApplication::sendEvent(Target, &press);
    if (!Hold) {
      QKeyEvent release(QEvent::KeyRelease, Key, Mods, text, false);
      QApplication::sendEvent(Target, &release);
    }
    WaitStarted();
  }
  void Press(Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, bool AutoRepeat = false, bool Hold = false) {
    Press(Form1->Memo1->Window(), Key, Mods, AutoRepeat, Hold);
  }
};

TEST_F(TypingSounds, LetterSpaceLetterEnterPlayTapSpaceTapReturnAndTheKeysStillType) {
  Start();
  Press(Qt::Key_A);
  Press(Qt::Key_Space);
  Press(Qt::Key_B);
  Press(Qt::Key_Return);
  WaitFinished();
  EXPECT_EQ(Form1->Memo1->Text(), "a b\r\n");
  const std::vector<Played> played = PlayedSoFar();
  const std::string all = ReadAll(out);
  EXPECT_EQ(NamesOf(played), (std::vector<std::string>{"TAP", "SPACE", "TAP", "RETURN"}));
  // The last one plays to its end, and the device falls silent after it.
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(played.back().Length, Samples("RETURN").size());
  const std::string after = all.substr(all.rfind(Samples("RETURN")) + Samples("RETURN").size());
  EXPECT_EQ(after, std::string(after.size(), '\x80'));
}

TEST_F(TypingSounds, EachKeyPlaysItsSoundOrNone) {
  Start();
  struct Row {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    const char* Sound;  // nullptr: silent
  };
  const Row rows[] = {
      {Qt::Key_Shift, Qt::ShiftModifier, "TAP"},
      {Qt::Key_Control, Qt::ControlModifier, nullptr},
      {Qt::Key_Alt, Qt::AltModifier, nullptr},
      {Qt::Key_AltGr, Qt::NoModifier, nullptr},
      {Qt::Key_Super_L, Qt::NoModifier, nullptr},
      {Qt::Key_Super_R, Qt::NoModifier, nullptr},
      {Qt::Key_Meta, Qt::NoModifier, nullptr},
      {Qt::Key_Hiragana_Katakana, Qt::NoModifier, nullptr},
      {Qt::Key_Hiragana, Qt::NoModifier, nullptr},
      {Qt::Key_Zenkaku_Hankaku, Qt::NoModifier, "CHIME"},
      {Qt::Key_Kanji, Qt::NoModifier, "CHIME"},
      {Qt::Key_Escape, Qt::NoModifier, "TAP"},
      {Qt::Key_F5, Qt::NoModifier, "TAP"},
      {Qt::Key_Left, Qt::NoModifier, "TAP"},
      {Qt::Key_X, Qt::NoModifier, "TAP"},
      {Qt::Key_Exclam, Qt::ShiftModifier, "TAP"},
      {Qt::Key_Tab, Qt::NoModifier, "TAP"},
      {Qt::Key_Y, Qt::AltModifier, "TAP"},
      {Qt::Key_B, Qt::ControlModifier, "TAP"},
      {Qt::Key_Backspace, Qt::NoModifier, "TAP"},
      // Keys without a code of their own, and letters of other layouts (ä, ß, Ф).
      {Qt::Key_NumLock, Qt::NoModifier, "TAP"},
      {Qt::Key_ScrollLock, Qt::NoModifier, "TAP"},
      {Qt::Key_Katakana, Qt::NoModifier, "TAP"},
      {Qt::Key_Eisu_toggle, Qt::NoModifier, "TAP"},
      {Qt::Key_Adiaeresis, Qt::NoModifier, "TAP"},
      {Qt::Key_ssharp, Qt::NoModifier, "TAP"},
      {Qt::Key(0x0424), Qt::NoModifier, "TAP"},
      {Qt::Key_unknown, Qt::NoModifier, "TAP"},
      {Qt::Key_Enter, Qt::KeypadModifier, "RETURN"},
      {Qt::Key_Space, Qt::NoModifier, "SPACE"},
  };
  std::vector<std::string> expected;
  for (const Row& r : rows) {
    const auto before = Player().Trace().Requested;
    Press(r.Key, r.Mods);
    EXPECT_EQ(Player().Trace().Requested - before, r.Sound ? 1u : 0u) << QTest::toString(r.Key);
    if (r.Sound) expected.push_back(r.Sound);
  }
  WaitFinished();
  EXPECT_EQ(NamesOf(PlayedSoFar()), expected);
  // The handler changed and swallowed no key: x, !, Tab, Backspace (the tab), Enter, space.
  EXPECT_EQ(Form1->Memo1->Text(), "x!\r\n ");
}

TEST_F(TypingSounds, MenuShortcutsAndTheCtrlBeforeThemAreSilent) {
  const QString path = dir.filePath("doc.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("doc");
  f.close();
  Start({path.toStdString()});
  Press(Qt::Key_Z);
  Press(Qt::Key_Control, Qt::ControlModifier);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(path), "zdoc");
  Press(Qt::Key_Control, Qt::ControlModifier);
  Press(Qt::Key_A, Qt::ControlModifier);
  Press(Qt::Key_F, Qt::ControlModifier);
  Press(Qt::Key_Control, Qt::ControlModifier);
  Press(Qt::Key_B, Qt::ControlModifier);
  WaitFinished();
  EXPECT_EQ(NamesOf(PlayedSoFar()), (std::vector<std::string>{"TAP", "TAP"}));
  EXPECT_EQ(Form1->Memo1->SelLength(), 4);
}

TEST_F(TypingSounds, EveryAutoRepeatPlaysAgainAndCutsTheSoundBefore) {
  Start();
  Press(Qt::Key_Return);
  // Held down: one key-down, then the window system's repeats, then one key-up.
  for (int i = 0; i < 4; ++i) Press(Qt::Key_K, Qt::NoModifier, /*AutoRepeat=*/i > 0, /*Hold=*/i < 3);
  WaitFinished();
  EXPECT_EQ(Form1->Memo1->Text(), "\r\nkkkk");
  const std::vector<Played> played = PlayedSoFar();
  ASSERT_EQ(NamesOf(played), (std::vector<std::string>{"RETURN", "TAP", "TAP", "TAP", "TAP"}));
  // Each new sound stopped the one before it and started from its own beginning.
  EXPECT_LT(played[0].Length, Samples("RETURN").size());
  EXPECT_EQ(played[4].Length, Samples("TAP").size());
}

TEST_F(TypingSounds, KeysInTheKeywordWindowAndInDialogsAreSilent) {
  const auto before = Player().Trace().OpenAttempts;
  Start();
  // The device opened at start, once the window is painted, is no key's doing.
  WaitUntil([before] { return Player().Trace().OpenAttempts > before && !Player().Trace().Opening; });
  const auto attempts = Player().Trace().OpenAttempts;
  Application->CreateForm(Form2);
  Form2->Show();
  QApplication::processEvents();
  Press(Form2->Memo1->Window(), Qt::Key_W);
  Press(Form2->Memo1->Window(), Qt::Key_Return);
  Press(Form2->Memo1->Window(), Qt::Key_Space);
  EXPECT_EQ(Form2->Memo1->Text(), "w\r\n ");
  // The save dialog of an untitled document: typing a name in it is silent.
  ModalAnswer::Push([this](QWidget* Dialog) {
    QWidget* field = Dialog->focusWidget() ? Dialog->focusWidget() : Dialog;
    Press(field, Qt::Key_N);
    Press(field, Qt::Key_Space);
    Press(field, Qt::Key_Backspace);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &esc);
    if (Dialog->isVisible()) static_cast<QDialog*>(Dialog)->reject();
  });
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ModalAnswer::Seen().size(), 1u);
  EXPECT_EQ(Player().Trace().Requested, Player().Trace().Started);
  EXPECT_TRUE(PlayedSoFar().empty());
  EXPECT_EQ(Player().Trace().OpenAttempts, attempts) << "nothing asked for a sound";
}

TEST_F(TypingSounds, WithoutADeviceTypingGoesOnSilentlyAndALaterDeviceIsFound) {
  UseDriver("nosuchdriver");
  const auto t0 = std::chrono::steady_clock::now();
  const auto attempts = Player().Trace().OpenAttempts;
  Start();
  // The device is looked for at start, once the window is painted.
  WaitUntil([attempts] { return Player().Trace().OpenAttempts > attempts && !Player().Trace().Opening; });
  EXPECT_EQ(Player().Trace().Started, 0u);
  // Once the attempt has failed, keys are not even asked for.
  const auto requested = Player().Trace().Requested;
  QTest::keyClicks(Form1->Memo1->Window(), "typing on");
  QTest::keyClick(Form1->Memo1->Window(), Qt::Key_Return);
  EXPECT_EQ(Player().Trace().Requested, requested);
  EXPECT_FALSE(PlaySound("TAP", nullptr, SND_RESOURCE | SND_ASYNC));
  // One attempt to open, then none until the retry interval has passed.
  const auto allowed = 1 + (std::chrono::steady_clock::now() - t0) / TSoundPlayer::RetryInterval;
  EXPECT_GE(Player().Trace().OpenAttempts - attempts, 1u);
  EXPECT_LE(Player().Trace().OpenAttempts - attempts, static_cast<std::uint64_t>(allowed));
  EXPECT_EQ(Form1->Memo1->Text(), "typing on\r\n");
  QTest::keyClicks(Form1->Memo1->Window(), "x");

  // A sound server that comes up later is found at the next attempt.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  QTest::qWait(static_cast<int>(std::chrono::milliseconds(TSoundPlayer::RetryInterval).count()) + 100);
  Press(Qt::Key_Z);
  WaitFinished();
  EXPECT_EQ(NamesOf(PlayedSoFar()), (std::vector<std::string>{"TAP"}));
}

// The menu bar in keyboard mode and its drop-downs take every key: none sounds. The key that
// opens keyboard access (F10) is still the window's own.
TEST_F(TypingSounds, KeysTheMenuTakesAreSilent) {
  Start();
  QMenuBar* bar = Form1->TopWindow()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  auto menuFocus = [] {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
  };
  struct Row {
    const char* Opener;
    std::function<void()> Open;
    std::vector<std::string> OpenerSounds;
  };
  const Row rows[] = {
      {"F10", [] { QTest::keyClick(Form1->Memo1->Window(), Qt::Key_F10); }, {"TAP"}},
      {"Alt", [] { QTest::keyClick(Form1->Memo1->Window(), Qt::Key_Alt, Qt::AltModifier); }, {}},
      {"a click on the bar",
       [bar] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(Form1->Edit1->Action()).center()); },
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Opener);
    Form1->Memo1->SetFocus();
    Form1->TopWindow()->activateWindow();
    QApplication::processEvents();
    const auto before = Player().Trace().Requested;
    r.Open();
    QApplication::processEvents();
    // The opener's own sound is heard before the next key's replaces it.
    WaitStarted();
    ASSERT_TRUE(menuFocus() == bar || QApplication::activePopupWidget()) << "the menu never took the keyboard";
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Escape}) {
      if (menuFocus() != bar && !QApplication::activePopupWidget()) break;
      QTest::keyClick(menuFocus(), k);
      QApplication::processEvents();
    }
    EXPECT_EQ(Player().Trace().Requested - before, r.OpenerSounds.size());
    // Back in the memo, keys sound again.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    Press(QApplication::focusWidget(), Qt::Key_Q);
    WaitFinished();
    std::vector<std::string> expected = r.OpenerSounds;
    expected.push_back("TAP");
    EXPECT_EQ(NamesOf(PlayedSoFar()), expected);
  }
  EXPECT_EQ(Form1->Memo1->Text(), "qqq");
}

// The device is opened at start, before any key: the first keys of a session are each heard
// in full, none lost to the device's opening.
TEST_F(TypingSounds, TheDeviceOpensAtStartAndTheFirstKeysAreEachHeard) {
  Start();
  WaitUntil([] { return Player().Trace().DeviceOpen; });
  ASSERT_TRUE(Player().Trace().DeviceOpen) << "nothing opened the device before the first key";
  EXPECT_EQ(Player().Trace().Requested, 0u);
  for (int i = 0; i < 10; ++i) Press(Qt::Key_T);
  WaitFinished();
  const std::vector<Played> played = PlayedSoFar();
  EXPECT_EQ(NamesOf(played), std::vector<std::string>(10, "TAP"));
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().Length, Samples("TAP").size());
  EXPECT_EQ(Form1->Memo1->Text(), "tttttttttt");
}

// After the last sound has ended the device is closed: no more buffers are asked for. The next
// key opens it again and is heard.
TEST_F(TypingSounds, TheDeviceSleepsWhenQuietAndWakesForTheNextKey) {
  Start();
  Press(Qt::Key_A);
  EXPECT_TRUE(Player().Trace().DeviceOpen);
  WaitFinished();
  WaitUntil([] { return !Player().Trace().DeviceOpen; });
  ASSERT_FALSE(Player().Trace().DeviceOpen);
  const auto callbacks = Player().Trace().Callbacks;
  QTest::qWait(300);
  EXPECT_EQ(Player().Trace().Callbacks, callbacks);
  Press(Qt::Key_Return);
  EXPECT_TRUE(Player().Trace().DeviceOpen);
  EXPECT_GT(Player().Trace().Callbacks, callbacks);
  WaitFinished();
  // The file holds what the device played since it woke: all of it.
  const std::vector<Played> played = PlayedSoFar();
  ASSERT_EQ(NamesOf(played), std::vector<std::string>{"RETURN"});
  EXPECT_EQ(played[0].Length, Samples("RETURN").size());
  EXPECT_EQ(Form1->Memo1->Text(), "a\r\n");
}

// A key whose sound is asked for while the keeper decides to close the quiet device, at any
// step of that decision, or while it opens the device, is heard in full, however long the
// keeper takes: it is held at the step while the key comes, and for a while after.
TEST_F(TypingSounds, ASoundAskedForWhileTheKeeperClosesOrOpensTheDeviceIsHeard) {
  using Step = TSoundPlayer::TCloseStep;
  for (Step step : {Step::QuietSeen, Step::SaidClosed, Step::Closing, Step::Opening}) {
    SCOPED_TRACE(static_cast<int>(step));
    Player().Shutdown();
    TKeeperHold hold(step);
    ASSERT_TRUE(PlaySound("TAP", nullptr, SND_RESOURCE | SND_ASYNC));
    WaitUntil([&] { return hold.Held(); });
    ASSERT_TRUE(hold.Held()) << "the keeper never came to close the device";
    EXPECT_TRUE(PlaySound("RETURN", nullptr, SND_RESOURCE | SND_ASYNC));
    // A device that takes long to open (a sound server starting, a loaded machine).
    const auto asked = std::chrono::steady_clock::now();
    WaitUntil([&] { return std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(300); });
    hold.Release();
    WaitFinished();
    EXPECT_EQ(Player().Trace().Started, Player().Trace().Requested);
    EXPECT_EQ(Player().Trace().Finished, Player().Trace().Requested);
    const std::vector<Played> played = PlayedSoFar();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().Name, "RETURN");
    EXPECT_EQ(played.back().Length, Samples("RETURN").size());
    Player().SetCloseHook(nullptr);
  }
}

// Keys that come while the device is still being opened (slow on a loaded machine, and after
// every quiet pause without a sound server) are each heard once it is open, in order, each
// cutting the one before as they were typed: none is lost. A backlog the device took longer
// than BacklogLimit to reach is cut down to its newest sound.
TEST_F(TypingSounds, KeysAskedForWhileTheDeviceOpensAreEachHeardInOrder) {
  using Step = TSoundPlayer::TCloseStep;
  Player().Shutdown();
  TKeeperHold hold(Step::Opening);
  const std::uint64_t before = Player().Trace().Requested;
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(PlaySound("TAP", nullptr, SND_RESOURCE | SND_ASYNC));
  WaitUntil([&] { return hold.Held(); });
  ASSERT_TRUE(hold.Held()) << "the keeper never came to open the device";
  EXPECT_TRUE(PlaySound("TAP", nullptr, SND_RESOURCE | SND_ASYNC));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(PlaySound("CHIME", nullptr, SND_RESOURCE | SND_ASYNC));
  hold.Release();
  // Seen at once or later than the audio thread started the first key.
  WaitUntil([&] { return Player().Trace().Started > before; });
  const bool inTime = std::chrono::steady_clock::now() - asked < TSoundPlayer::BacklogLimit;
  WaitFinished();
  EXPECT_EQ(Player().Trace().Finished, Player().Trace().Requested);
  const std::vector<Played> played = PlayedSoFar();
  Player().SetCloseHook(nullptr);
  const std::vector<std::string> all{"TAP", "TAP", "CHIME"};
  if (inTime) {
    EXPECT_EQ(NamesOf(played), all);
  } else {
    // Too late to tell how stale the device found the backlog: what is heard ends as typed.
    ASSERT_LE(played.size(), all.size());
    EXPECT_TRUE(std::equal(played.begin(), played.end(), all.end() - static_cast<long>(played.size()),
                           [](const Played& P, const std::string& N) { return P.Name == N; }));
  }
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().Length, Samples("CHIME").size());
}

TEST_F(TypingSounds, WithTheDeviceOpenTheProgramStillEndsOnSigintAndSigterm) {
  EXPECT_TRUE(PlaySound("TAP", nullptr, SND_RESOURCE | SND_ASYNC));
  WaitStarted();
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    ASSERT_EQ(sigaction(sig, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << sig;
  }
}

TEST_F(TypingSounds, PlaySoundTakesResourceNamesInAnyCaseAndStopsOnNull) {
  EXPECT_TRUE(PlaySound("chime", nullptr, SND_RESOURCE | SND_ASYNC));
  WaitStarted();
  EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_RESOURCE | SND_ASYNC));
  EXPECT_FALSE(PlaySound("NOSUCHSOUND", nullptr, SND_RESOURCE | SND_ASYNC));
  EXPECT_FALSE(PlaySound("TAP", nullptr, SND_ASYNC));
  const std::vector<Played> played = PlayedSoFar();
  ASSERT_EQ(NamesOf(played), std::vector<std::string>{"CHIME"});
  EXPECT_LT(played[0].Length, Samples("CHIME").size());
}

// Run by SoundModule.* in a copy of this program, beside which that test lays the sound module
// (or something else in its place): three letters typed, and the device's file closed.
TEST_F(TypingSounds, DISABLED_TypeBesideTheModuleGiven) {
  const char* played = std::getenv("TYPEWRITER_TEST_PLAYED");
  ASSERT_NE(played, nullptr);
  setenv("SDL_DISKAUDIOFILE", played, 1);
  Start();
  WaitUntil([] { return !Player().Trace().Opening; });
  for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C}) Press(key);
  WaitFinished();
  EXPECT_EQ(Form1->Memo1->Text(), "abc");
  Player().Shutdown();
}

// The sound module missing or broken: the program types on in silence, and ends well. The
// same copy of the program with the module beside it is heard, as the program in the build tree
// is.
TEST(SoundModule, MissingOrBrokenMeansSilenceAndTheKeysStillType) {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString here = QFileInfo(self.canonicalFilePath()).absolutePath();
  const QString module = here + QStringLiteral("/typewriter-sound.so");
  ASSERT_TRUE(QFile::exists(module));
  struct Case {
    const char* What;
    std::function<bool(const QString& Beside)> Lay;
    bool Heard;
  };
  auto write = [](const QByteArray& Bytes) {
    return [Bytes](const QString& Beside) {
      QFile f(Beside);
      return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
    };
  };
  const Case cases[] = {
      {"the module", [&](const QString& Beside) { return QFile::copy(module, Beside); }, true},
      {"none", [](const QString&) { return true; }, false},
      {"an empty file", write({}), false},
      {"not a library", write(QByteArray("\x7f" "ELF, but no more")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    QTemporaryDir dir(here + QStringLiteral("/module-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("test_sounds"));
    // A second name for this program's file (a copy where links cannot be made).
    ASSERT_TRUE(link(self.canonicalFilePath().toLocal8Bit().constData(), copy.toLocal8Bit().constData()) == 0 ||
                QFile::copy(self.canonicalFilePath(), copy));
    ASSERT_TRUE(c.Lay(dir.filePath(QStringLiteral("typewriter-sound.so"))));
    const QString played = dir.filePath(QStringLiteral("played.raw"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TYPEWRITER_TEST_PLAYED"), played);
    program.setProcessEnvironment(env);
    program.start(copy, {QStringLiteral("--gtest_filter=TypingSounds.DISABLED_TypeBesideTheModuleGiven"),
                         QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(program.waitForFinished(-1));
    const QByteArray output = program.readAllStandardOutput() + program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(program.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    const std::vector<std::string> heard = NamesOf(Split(ReadAll(played)));
    EXPECT_EQ(heard, c.Heard ? std::vector<std::string>(3, "TAP") : std::vector<std::string>());
  }
}

// The four images: RIFF WAVE with a 16-byte fmt chunk (PCM, mono, 11127 Hz, 8-bit) and a
// data chunk, nothing else; TAP ends without the pad byte of its odd data chunk.
TEST(SoundImages, HaveExactlyTheirHeadersAndSizesAndDecodeThroughSdl) {
  LoadSoundResources();
  struct Row {
    const char* Name;
    std::uint32_t Data, Image;
  };
  const Row rows[] = {{"RETURN", 6228, 6272}, {"SPACE", 2026, 2070}, {"CHIME", 6318, 6362}, {"TAP", 1609, 1653}};
  auto u32 = [](const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
  };
  auto u16 = [](const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8);
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const std::string img = Image(r.Name);
    ASSERT_EQ(img.size(), r.Image);
    EXPECT_EQ(img.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(img, 4), r.Image - 8);
    EXPECT_EQ(img.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(img, 16), 16u);
    EXPECT_EQ(u16(img, 20), 1);      // PCM
    EXPECT_EQ(u16(img, 22), 1);      // mono
    EXPECT_EQ(u32(img, 24), 11127u);  // samples per second
    EXPECT_EQ(u32(img, 28), 11127u);  // bytes per second
    EXPECT_EQ(u16(img, 32), 1);      // block alignment
    EXPECT_EQ(u16(img, 34), 8);      // bits per sample
    EXPECT_EQ(img.substr(36, 4), "data");
    EXPECT_EQ(u32(img, 40), r.Data);
    // A sound, not silence, that fades out to the silence value.
    const std::string samples = img.substr(44);
    EXPECT_NE(samples.substr(0, 24), std::string(24, '\x80'));
    EXPECT_EQ(samples.substr(samples.size() - 16), std::string(16, '\x80'));

    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(img.data(), static_cast<int>(img.size())), 1, &spec, &buf, &len),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, 11127);
    EXPECT_EQ(spec.format, AUDIO_U8);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), len), samples);
    SDL_FreeWAV(buf);
  }
  // Distinct sounds (the first samples tell them apart).
  for (const char* a : kNames)
    for (const char* b : kNames) {
      if (std::strcmp(a, b) != 0) {
        EXPECT_NE(Samples(a).substr(0, 24), Samples(b).substr(0, 24));
      }
    }
}

}  // namespace
