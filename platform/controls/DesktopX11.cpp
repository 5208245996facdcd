/*
 * Queries the X server directly over Qt's xcb connection: whether a compositing manager owns the
 * screen's _NET_WM_CM_S<n> selection, and the task-bar rectangle a panel stored in a window's
 * _NET_WM_ICON_GEOMETRY property. Each query interns its atom by name, then waits for a blocking
 * reply. xcb allocates each reply with malloc, so a unique_ptr frees it with std::free. Without
 * xcb support at build time, or under another Qt platform at run time, both answer false or
 * nullopt.
 */
#include "controls/DesktopX11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#if defined(TYPEWRITER_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

xcb_connection_t* Connection() {
  // Under Wayland or any non-xcb platform there is no connection, and every query answers
  // "nothing".
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const std::string& Name) {
  // only_if_exists is 0, so the server creates the atom if it is missing; XCB_ATOM_NONE comes only
  // from a failed reply.
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(Name.size()), Name.c_str());
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The screen number of the display name (":0.1" is screen 1).
int ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  if (!display) return 0;
  const std::string d(display);
  const auto colon = d.rfind(':');
  // The dot is searched only after the last colon, so a dotted host name is skipped:
  // "host.lan:10.2" gives screen 2, and ":0" with no dot gives 0.
  const auto dot = d.find('.', colon == std::string::npos ? 0 : colon);
  return dot == std::string::npos ? 0 : std::atoi(d.c_str() + dot + 1);
}

}  // namespace

bool CompositorRunning() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  std::string name = "_NET_WM_CM_S";
  name += std::to_string(ScreenNumber());
  const xcb_atom_t selection = Atom(c, name);
  if (selection == XCB_ATOM_NONE) return false;
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
  return reply && reply->owner != XCB_WINDOW_NONE;
}

std::optional<TRect> IconGeometry(QWidget* Window) {
  xcb_connection_t* c = Connection();
  if (!c || !Window || !Window->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  const xcb_atom_t property = Atom(c, "_NET_WM_ICON_GEOMETRY");
  if (property == XCB_ATOM_NONE) return std::nullopt;
  // Asks for four 32-bit CARDINAL values from offset 0.
  auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(Window->winId()), property, XCB_ATOM_CARDINAL, 0, 4);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                       &std::free);
  // The value length is in bytes: 16 means exactly four 32-bit values.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return std::nullopt;
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // x and y are read as signed, so a panel on a monitor left of or above the origin gives negative
  // coordinates.
  const auto x = static_cast<Integer>(static_cast<int32_t>(v[0])), y = static_cast<Integer>(static_cast<int32_t>(v[1]));
  // A zero width and height means the panel gave no rectangle.
  if (v[2] == 0 && v[3] == 0) return std::nullopt;
  // Rect takes right and bottom edges: x 10, y 700, width 48, height 32 give (10, 700, 58, 732).
  return Rect(x, y, x + static_cast<Integer>(v[2]), y + static_cast<Integer>(v[3]));
}

#else

bool CompositorRunning() { return false; }
std::optional<TRect> IconGeometry(QWidget*) { return std::nullopt; }

#endif
