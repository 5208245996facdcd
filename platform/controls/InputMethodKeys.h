#pragma once
// Platform-internal: key presses that an input method takes for itself. An input method module
// (fcitx5, IBus) gets each key before Qt makes an event of it and hands back only the keys it
// does not want; the ones it keeps would reach no key handler. This watch sees every key press
// for a window on the X connection, before the module, and waits for its fate: a key event for
// it means the window gets it as usual; the input method changing the composition or no word
// within a short while means the input method took it, and the window hears it as
// VK_PROCESSKEY (the input method's own on/off keys under their own codes). Without an X
// connection (Wayland, offscreen) it sees nothing and every key is the window's own.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "controls/VirtualKeys.h"

class QKeyEvent;

class TInputMethodKeys : public QObject, public QAbstractNativeEventFilter {
 public:
  using TTakenEvent = std::function<void(Word Key, TShiftState Shift)>;
  // How long a key press may go without a word before it counts as taken.
  static constexpr std::chrono::milliseconds Patience{40};

  TInputMethodKeys(QWidget* Window, TTakenEvent OnTaken);
  ~TInputMethodKeys() override;

  // A key press event reached the program; false when its key was already heard as taken.
  bool Arrived(const QKeyEvent* Event);
  // The input method changed the window's composition or text: the oldest key not yet heard
  // was one it took.
  void Answered();

  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

 private:
  struct TPress {
    std::uint32_t Code;  // the X key code
    std::uint32_t Time;  // the X server's time stamp, which the key event carries too
    std::uint16_t State;
    Word Key;  // the code it has when taken
    bool Heard = false;
    std::chrono::steady_clock::time_point Seen;
  };
  // Which code a taken key goes by.
  Word TakenCode(std::uint32_t Code);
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
};
