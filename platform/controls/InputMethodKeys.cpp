#include "controls/InputMethodKeys.h"

#include "system/MMSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>

#if defined(TYPEWRITER_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#define TYPEWRITER_X_KEYS 1
#endif

namespace {
#ifdef TYPEWRITER_X_KEYS
xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}
#endif

// The keys an input method takes that keep their own code: its on/off keys, and the modifiers
// it watches.
Word OwnCode(std::uint32_t Symbol) {
  switch (Symbol) {
    case 0xff21:  // Kanji
    case 0xff28:  // Zenkaku
    case 0xff29:  // Hankaku
    case 0xff2a:  // Zenkaku_Hankaku
      return VK_KANJI;
    case 0xff25:  // Hiragana
    case 0xff27:  // Hiragana_Katakana
      return VK_DBE_HIRAGANA;
    case 0xffe1:
    case 0xffe2: return VK_SHIFT;
    case 0xffe3:
    case 0xffe4: return VK_CONTROL;
    case 0xffe7:
    case 0xffe8:
    case 0xffe9:
    case 0xffea:
    case 0xfe03: return VK_MENU;  // Meta, Alt, AltGr
    case 0xffeb: return VK_LWIN;
    case 0xffec: return VK_RWIN;
    default: return VK_PROCESSKEY;
  }
}

bool IsCommandKey(Word Key) { return Key == VK_CONTROL || Key == VK_MENU || Key == VK_LWIN || Key == VK_RWIN; }

TShiftState ShiftOfX(std::uint16_t State) {
  TShiftState s = 0;
  if (State & 1) s |= ssShift;
  if (State & 4) s |= ssCtrl;
  if (State & 8) s |= ssAlt;
  return s;
}

// Whether a key symbol handed back names the key pressed: the press is known by the symbol of
// its key's first level, the key handed back by the one its Shift chose.
bool SameSymbol(std::uint32_t Pressed, std::uint32_t Back) {
  if (Pressed == Back) return true;
  // Below 0x100 a key symbol is its Latin-1 character.
  return Pressed < 0x100 && Back < 0x100 && QChar(char16_t(Pressed)).toLower() == QChar(char16_t(Back)).toLower();
}

// A key event that the program hears again (a forwarded one) after this long is not waited for.
constexpr std::chrono::seconds kForget{5};
}  // namespace

TInputMethodKeys::TInputMethodKeys(QWidget* Window, TTakenEvent OnTaken)
    : FWindow(Window),
      FOnTaken(std::move(OnTaken)),
      FWaylandKeys([this](std::uint32_t Code, std::uint32_t Time, std::uint16_t State, std::uint32_t Symbol) {
        Pressed(Code, Time, State, Symbol);
      }) {
  FTimer.setSingleShot(true);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this] { TakeOverdue(); });
  qApp->installNativeEventFilter(this);
}

TInputMethodKeys::~TInputMethodKeys() { qApp->removeNativeEventFilter(this); }

TInputMethodKeys::TEarlierHearing TInputMethodKeys::HeardBefore(const QKeyEvent* Event) {
  if (FPending.empty() || (Event->nativeScanCode() == 0 && Event->nativeVirtualKey() == 0)) return {};
  // A key the input method hands back carries the key's time, or none at all (fcitx5 when it
  // forwards a key it looked at); and its key code, or at times (fcitx5 on a busy machine) only
  // its key symbol.
  const auto same = [Event](const TPress& p) {
    if (Event->nativeScanCode() == 0) return SameSymbol(p.Symbol, Event->nativeVirtualKey());
    return p.Code == Event->nativeScanCode() &&
           (Event->timestamp() == 0 || p.Time == static_cast<std::uint32_t>(Event->timestamp()));
  };
  // Without a time stamp, a press of the same key that the composition answered a while ago
  // is not this one: the earliest press without an answer is. Only when there is none, the key
  // is one the input method both answered and passes on (the latest such press).
  auto it = std::find_if(FPending.begin(), FPending.end(), [&](const TPress& p) { return same(p) && !p.Composed; });
  if (it == FPending.end()) {
    const auto latest = std::find_if(FPending.rbegin(), FPending.rend(), same);
    if (latest == FPending.rend()) return {};
    it = std::prev(latest.base());
  }
  // The input method answers in order: the keys before this one that it kept were taken.
  for (auto before = FPending.begin(); before != it; ++before)
    if (!before->Heard) Take(*before);
  const TEarlierHearing earlier{it->Heard, it->Sound, it->Key};
  FPending.erase(FPending.begin(), it + 1);
  Schedule();
  return earlier;
}

void TInputMethodKeys::Answered() {
  // The composition changed for a typed key rather than for a command (Ctrl, Alt, or a key
  // held with them): one whose answer has not come yet, as when the input method hands back a
  // shortcut in a way that is not matched to its press, must not take the sound of the next
  // letter.
  auto it = std::find_if(FPending.begin(), FPending.end(), [](const TPress& p) { return !p.Heard && p.Guessed; });
  if (it == FPending.end())
    it = std::find_if(FPending.begin(), FPending.end(), [](const TPress& p) { return !p.Heard; });
  if (it == FPending.end()) return;
  it->Composed = true;
  Take(*it);
  Schedule();
}

void TInputMethodKeys::Take(TPress& Press) {
  Press.Heard = true;
  const std::uint64_t asked = SoundsAsked();
  if (FOnTaken) FOnTaken(Press.Key, ShiftOfX(Press.State));
  if (SoundsAsked() != asked) Press.Sound = LastSoundAsked();
}

void TInputMethodKeys::TakeOverdue() {
  const auto now = std::chrono::steady_clock::now();
  for (TPress& p : FPending)
    if (!p.Heard && p.Guessed && now - p.Seen >= Patience) Take(p);
  Schedule();
}

void TInputMethodKeys::Schedule() {
  const auto now = std::chrono::steady_clock::now();
  // A key never answered (taken without a word, or lost) is not waited for any more.
  while (!FPending.empty() && (FPending.front().Heard || !FPending.front().Guessed) &&
         now - FPending.front().Seen > kForget)
    FPending.pop_front();
  const auto it = std::find_if(FPending.begin(), FPending.end(), [](const TPress& p) { return !p.Heard && p.Guessed; });
  if (it == FPending.end()) {
    FTimer.stop();
    return;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->Seen + Patience - now);
  FTimer.start(std::max<std::chrono::milliseconds>(left, std::chrono::milliseconds(0)));
}

std::uint32_t TInputMethodKeys::SymbolOf(std::uint32_t Code) {
#ifdef TYPEWRITER_X_KEYS
  if (Code > 255) return 0;
  if (!FKnown[Code]) {
    xcb_connection_t* c = Connection();
    if (!c) return 0;
    const auto cookie = xcb_get_keyboard_mapping(c, static_cast<xcb_keycode_t>(Code), 1);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(c, cookie, nullptr), &std::free);
    FSymbols[Code] = reply && xcb_get_keyboard_mapping_keysyms_length(reply.get()) > 0
                         ? xcb_get_keyboard_mapping_keysyms(reply.get())[0]
                         : 0;
    FKnown[Code] = true;
  }
  return FSymbols[Code];
#else
  (void)Code;
  return 0;
#endif
}

void TInputMethodKeys::Pressed(std::uint32_t Code, std::uint32_t Time, std::uint16_t State, std::uint32_t Symbol) {
  // Only what goes to the window while it has the keyboard itself: not to an open menu or a
  // dialog in front of it.
  if (!FWindow || QApplication::activeWindow() != FWindow || QApplication::activePopupWidget()) return;
  const Word taken = OwnCode(Symbol);
  // Ctrl, Alt and the keys held with them, the makings of commands, are silent or rarely kept
  // by an input method without showing it.
  const bool guessed = !IsCommandKey(taken) && !(State & (4 | 8));
  FPending.push_back({Code, Symbol, Time, State, taken, false, guessed, {}, std::chrono::steady_clock::now()});
  Schedule();
}

bool TInputMethodKeys::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
#ifdef TYPEWRITER_X_KEYS
  if (EventType != "xcb_generic_event_t") return false;
  const auto* e = static_cast<const xcb_generic_event_t*>(Message);
  const std::uint8_t type = e->response_type & 0x7f;
  if (type == XCB_MAPPING_NOTIFY) {
    std::fill(std::begin(FKnown), std::end(FKnown), false);
    return false;
  }
  if (type != XCB_KEY_PRESS || !FWindow) return false;
  const auto* key = static_cast<const xcb_key_press_event_t*>(Message);
  if (key->event != FWindow->internalWinId()) return false;
  Pressed(key->detail, key->time, key->state, SymbolOf(key->detail));
#else
  (void)EventType;
  (void)Message;
#endif
  return false;
}
