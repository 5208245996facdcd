#pragma once
// Platform-internal: key presses that an input method takes for itself. An input method module
// (fcitx5, IBus) gets each key before Qt makes an event of it and hands back only the keys it
// does not want; the ones it keeps would reach no key handler. This watch sees every key press
// for a window before the module (on the X connection; on Wayland on a keyboard of its own,
// `TWaylandKeys`) and waits for its fate: a key event for
// it means the window gets it as usual; the input method changing the composition means the
// input method took it, and the window hears it as VK_PROCESSKEY (the input method's own on/off
// keys under their own codes). A key that draws no word at all within a short while is taken to
// be the input method's too, so that it sounds at once; should the key still come back later,
// the window gets it then, once, without its sound starting again; the form does not hear it a
// second time when it was heard by its own code already (the input method's on/off keys, the
// modifiers). Ctrl, Alt and the keys held with them are not guessed: they wait for the input
// method's answer.
// Without either (offscreen) it sees nothing and every key is the window's own.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "controls/VirtualKeys.h"
#include "controls/WaylandKeys.h"

class QKeyEvent;

class TInputMethodKeys : public QObject, public QAbstractNativeEventFilter {
 public:
  using TTakenEvent = std::function<void(Word Key, TShiftState Shift)>;
  // How long a key press may go without a word before it counts as taken.
  static constexpr std::chrono::milliseconds Patience{40};

  TInputMethodKeys(QWidget* Window, TTakenEvent OnTaken);
  ~TInputMethodKeys() override;

  // What was heard of a key press before its event reached the program.
  struct TEarlierHearing {
    bool Heard = false;  // heard as taken: the input method handed it back late
    std::string Sound;   // what it was heard with then
    Word Key = 0;        // the code it was heard by then
  };
  // A key press event reached the program: the watch stops waiting for it (and takes the keys
  // pressed before it that never came back) and tells what was heard of it already.
  TEarlierHearing HeardBefore(const QKeyEvent* Event);
  // The input method changed the window's composition or text: the oldest key not yet heard
  // was one it took.
  void Answered();

  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

 private:
  struct TPress {
    std::uint32_t Code;  // the X key code
    std::uint32_t Symbol;  // the key symbol of its first level
    std::uint32_t Time;  // the X server's time stamp, which the key event carries too
    std::uint16_t State;
    Word Key;  // the code it has when taken
    bool Heard = false;
    bool Guessed;  // heard as taken when no answer comes in time
    std::string Sound;  // the sound it was heard with
    std::chrono::steady_clock::time_point Seen;
    bool Composed = false;  // the input method's composition answered it
  };
  // The key symbol of an X key code.
  std::uint32_t SymbolOf(std::uint32_t Code);
  // A key press for the window, before the input method has it.
  void Pressed(std::uint32_t Code, std::uint32_t Time, std::uint16_t State, std::uint32_t Symbol);
  void Take(TPress& Press);
  void TakeOverdue();
  void Schedule();

  QPointer<QWidget> FWindow;
  TTakenEvent FOnTaken;
  std::deque<TPress> FPending;
  QTimer FTimer;
  // The key symbol of each X key code, read from the server once and again after a change.
  std::uint32_t FSymbols[256] = {};
  bool FKnown[256] = {};
  TWaylandKeys FWaylandKeys;
};
