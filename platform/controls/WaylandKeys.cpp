/*
 * Listens to the Wayland seat's keyboard directly, beside Qt. It compiles each keymap the
 * compositor sends with xkbcommon, follows the modifier state, and on every key press calls
 * OnPress with the key code, time, held-modifier bits and keysym. All callbacks reach one TSeat
 * through the listener's data pointer. Off Wayland, or when the build lacks Wayland support,
 * nothing listens and Listening is false.
 */
#include "controls/WaylandKeys.h"

#ifdef TYPEWRITER_HAVE_WAYLAND
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

struct TWaylandKeys::TSeat {
  TPressEvent OnPress;
  wl_display* Display = nullptr;
  wl_keyboard* Keyboard = nullptr;
  xkb_context* Context = nullptr;
  xkb_keymap* Keymap = nullptr;
  xkb_state* State = nullptr;

  // Releases the keyboard object, then the xkb state, keymap and context in that order, since each
  // depends on the one after it.
  ~TSeat() {
    // Qt's connection goes with the application object: after it, there is nothing to release.
    if (Keyboard && qGuiApp) {
      wl_keyboard_destroy(Keyboard);
      wl_display_flush(Display);
    }
    if (State) xkb_state_unref(State);
    if (Keymap) xkb_keymap_unref(Keymap);
    if (Context) xkb_context_unref(Context);
  }

  static void OnKeymap(void* Data, wl_keyboard*, std::uint32_t Format, std::int32_t Fd, std::uint32_t Size) {
    auto* seat = static_cast<TSeat*>(Data);
    // Only the XKB text format is compiled, and only when a context exists. Either way, the
    // descriptor is closed at the end.
    if (Format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && seat->Context) {
      void* map = mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, Fd, 0);
      if (map != MAP_FAILED) {
        // The text ends with its NUL within Size.
        xkb_keymap* keymap = xkb_keymap_new_from_buffer(seat->Context, static_cast<const char*>(map), Size - 1,
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        munmap(map, Size);
        if (keymap) {
          // A new keymap replaces the old one only when it compiles. The state belongs to its
          // keymap, so it is made afresh with it.
          if (seat->State) xkb_state_unref(seat->State);
          if (seat->Keymap) xkb_keymap_unref(seat->Keymap);
          seat->Keymap = keymap;
          seat->State = xkb_state_new(keymap);
        }
      }
    }
    close(Fd);
  }
  // Enter, leave and repeat info are ignored, but the listener needs a function in every slot.
  static void OnEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
  static void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
  static void OnKey(void* Data, wl_keyboard*, std::uint32_t, std::uint32_t Time, std::uint32_t Key,
                    std::uint32_t KeyState) {
    auto* seat = static_cast<TSeat*>(Data);
    // Releases are ignored, and so is every press while no OnPress is set.
    if (KeyState != WL_KEYBOARD_KEY_STATE_PRESSED || !seat->OnPress) return;
    // xkb key codes are the evdev codes that Wayland sends, plus 8.
    const std::uint32_t code = Key + 8;
    std::uint32_t symbol = 0;
    std::uint16_t held = 0;
    if (seat->State) {
      // The symbol stays 0 when no keymap has arrived yet, and xkb also gives 0 for a key with no
      // single symbol.
      symbol = xkb_state_key_get_one_sym(seat->State, code);
      const auto active = [seat](const char* Name) {
        return xkb_state_mod_name_is_active(seat->State, Name, XKB_STATE_MODS_EFFECTIVE) > 0;
      };
      // Effective modifiers include latched and locked ones, as OnModifiers last set them.
      if (active(XKB_MOD_NAME_SHIFT)) held |= 1;
      if (active(XKB_MOD_NAME_CTRL)) held |= 4;
      if (active(XKB_MOD_NAME_ALT)) held |= 8;
    }
    seat->OnPress(code, Time, held, symbol);
  }
  static void OnModifiers(void* Data, wl_keyboard*, std::uint32_t, std::uint32_t Depressed, std::uint32_t Latched,
                          std::uint32_t Locked, std::uint32_t Group) {
    auto* seat = static_cast<TSeat*>(Data);
    if (seat->State) xkb_state_update_mask(seat->State, Depressed, Latched, Locked, 0, 0, Group);
  }
  static void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

  // The listener's functions go in the order of the wl_keyboard_listener members.
  static constexpr wl_keyboard_listener Listener{OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};
};

TWaylandKeys::TWaylandKeys(TPressEvent OnPress) {
  // On any other platform FSeat stays null, and Listening reports false.
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native) return;
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
  if (!display || !seat) return;
  FSeat = std::make_unique<TSeat>();
  FSeat->OnPress = std::move(OnPress);
  FSeat->Display = display;
  FSeat->Context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // The keyboard's events come on Qt's own queue, so they are heard on the UI thread, in the
  // same reading as the key that Qt hands to the input method.
  FSeat->Keyboard = wl_seat_get_keyboard(seat);
  // A seat without a keyboard leaves no TSeat, so Listening is false.
  if (!FSeat->Keyboard) {
    FSeat.reset();
    return;
  }
  wl_keyboard_add_listener(FSeat->Keyboard, &TSeat::Listener, FSeat.get());
  // The flush sends the new listener request to the compositor now rather than with Qt's next
  // request.
  wl_display_flush(display);
}

bool TWaylandKeys::Listening() const { return FSeat != nullptr; }
#else
struct TWaylandKeys::TSeat {};

TWaylandKeys::TWaylandKeys(TPressEvent) {}

bool TWaylandKeys::Listening() const { return false; }
#endif

// The destructor is defined here, where TSeat is complete, as unique_ptr needs in order to delete
// it.
TWaylandKeys::~TWaylandKeys() = default;
