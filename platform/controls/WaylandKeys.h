#pragma once
// Platform-internal: the key presses a Wayland compositor sends to this program, heard on a
// keyboard of the program's own beside Qt's. On Wayland Qt hands each key to the input method
// module straight from the compositor's event, so no event filter sees a key that the input
// method then keeps; the compositor sends every key to each keyboard the program holds on the
// seat, and this one tells them, with the key code (evdev's + 8, as Qt's key events carry it),
// the compositor's time stamp, the modifiers held (X's bits: Shift 1, Control 4, Alt 8) and the
// key symbol under the compositor's key map.
// Holds nothing and hears nothing off Wayland, or when the program was built without it.
#include <cstdint>
#include <functional>
#include <memory>

class TWaylandKeys {
 public:
  using TPressEvent =
      std::function<void(std::uint32_t Code, std::uint32_t Time, std::uint16_t State, std::uint32_t Symbol)>;

  explicit TWaylandKeys(TPressEvent OnPress);
  ~TWaylandKeys();
  TWaylandKeys(const TWaylandKeys&) = delete;
  TWaylandKeys& operator=(const TWaylandKeys&) = delete;

  // The seat's keyboard is heard.
  bool Listening() const;

 private:
  struct TSeat;
  std::unique_ptr<TSeat> FSeat;
};
