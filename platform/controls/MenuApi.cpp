/*
 * Carries out the system's menu calls on TMenuItem trees. An entry is found either by position
 * among the visible entries of one level, or by command through a depth-first walk of visible
 * entries and their sub-menus. GetMenuItemID and ModifyMenuA go through these lookups, and
 * DrawMenuBar reaches the QMenuBar in a form's top-level layout.
 */
#include "controls/MenuApi.h"

#include <QLayout>
#include <QMenuBar>

#include "controls/WidgetWindow.h"
#include "graphics/Bitmap.h"

namespace {

TMenuItem* EntryAt(HMENU Menu, UINT Pos) {
  if (!Menu) return nullptr;
  UINT visible = 0;
  for (int i = 0; i < Menu->Count(); ++i) {
    TMenuItem* item = Menu->Items(i);
    if (!item->Visible()) continue;
    // Hidden entries are skipped before counting, so with entries (hidden), A, B, position 1 is B.
    if (visible++ == Pos) return item;
  }
  return nullptr;
}

TMenuItem* EntryByCommand(HMENU Menu, UINT Command) {
  if (!Menu) return nullptr;
  for (int i = 0; i < Menu->Count(); ++i) {
    TMenuItem* item = Menu->Items(i);
    // A hidden entry hides its whole sub-tree from the search.
    if (!item->Visible()) continue;
    if (item->Command() == Command) return item;
    // The first match in depth-first order wins.
    if (TMenuItem* found = EntryByCommand(item, Command)) return found;
  }
  return nullptr;
}

TMenuItem* FindEntry(HMENU Menu, UINT Position, UINT Flags) {
  return (Flags & MF_BYPOSITION) ? EntryAt(Menu, Position) : EntryByCommand(Menu, Position);
}

}  // namespace

UINT GetMenuItemID(HMENU Menu, int Pos) {
  TMenuItem* item = Pos >= 0 ? EntryAt(Menu, static_cast<UINT>(Pos)) : nullptr;
  // An entry with children opens a sub-menu and so has no command of its own.
  if (!item || item->Count() > 0) return MenuItemNoID;
  return item->Command();
}

BOOL ModifyMenuA(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IDNewItem, const String& NewItem) {
  // This overload rejects MF_BITMAP and the other requires it, so flags that do not match the
  // argument give FALSE.
  TMenuItem* item = (Flags & MF_BITMAP) ? nullptr : FindEntry(Menu, Position, Flags);
  if (!item) return FALSE;
  item->SetFace(0, NewItem);
  return TRUE;
}

BOOL ModifyMenuA(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IDNewItem, HBITMAP NewItem) {
  TMenuItem* item = (Flags & MF_BITMAP) ? FindEntry(Menu, Position, Flags) : nullptr;
  if (!item) return FALSE;
  // Without a bitmap the entry shows its caption.
  item->SetFace(TBitmap::FromHandle(NewItem) ? NewItem : 0, std::nullopt);
  return TRUE;
}

BOOL DrawMenuBar(HWND Wnd) {
  // A form's window is its frame, which holds the menu bar above the client area.
  auto* window = dynamic_cast<TWidgetWindow*>(Wnd);
  QWidget* widget = window ? window->Widget() : nullptr;
  if (!widget || !widget->isWindow() || !widget->layout()) return FALSE;
  auto* bar = qobject_cast<QMenuBar*>(widget->layout()->menuBar());
  if (!bar) return FALSE;
  bar->updateGeometry();
  bar->update();
  return TRUE;
}
