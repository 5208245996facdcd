#pragma once
// The system's menu calls on a menu handle (HMENU): command numbers, what an entry shows, and
// redrawing a window's menu bar.
#include <cstdint>

#include "controls/Menus.h"
#include "controls/WinApi.h"
#include "graphics/Graphic.h"

using UINT_PTR = std::uintptr_t;

constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_BITMAP = 0x4;
constexpr UINT MF_BYPOSITION = 0x400;
// GetMenuItemID of an entry that opens a sub-menu, or of no entry.
constexpr UINT MenuItemNoID = 0xFFFFFFFF;

// The command of the entry at Pos of Menu; MenuItemNoID for an entry that opens a sub-menu
// or a position with no entry.
UINT GetMenuItemID(HMENU Menu, int Pos);
// Changes what an entry shows: a text (MF_STRING) or a bitmap (MF_BITMAP), the entry found by
// position among the visible entries of Menu (MF_BYPOSITION) or by command in Menu and its
// sub-menus (MF_BYCOMMAND). The entry keeps its command, its sub-menu and its check mark;
// IDNewItem is not needed for that. A bitmap entry shows the bitmap pixel for pixel while the
// bitmap lives and its caption text after. FALSE when there is no such entry.
BOOL ModifyMenuA(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IDNewItem, const String& NewItem);
BOOL ModifyMenuA(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IDNewItem, HBITMAP NewItem);
// Redraws the menu bar of a form's window.
BOOL DrawMenuBar(HWND Wnd);
