#pragma once
// What of the memo's text is in view and where it stands on the window: the display lines for
// the window's width, the first line shown and the sideways scroll, the scroll bars, and the
// conversions between offsets and points. Platform-internal.
#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <algorithm>
#include <memory>

#include "memo/MemoLayout.h"
#include "memo/MemoSelection.h"
#include "memo/MemoText.h"

class TGlyphFace;

// The glyph face of the memo's font, made when it is first used: fonts set one after another
// before the window shows make one face, for the last of them.
class TMemoFace {
 public:
  void Set(const QFont& Font);
  TGlyphFace* get() const;
  TGlyphFace* operator->() const { return get(); }
  TGlyphFace& operator*() const { return *get(); }

 private:
  QFont FFont;
  mutable std::shared_ptr<TGlyphFace> FFace;
};

class TMemoScroll {
 public:
  TMemoScroll(const TMemoText& Text, const TMemoSelection& Sel) : FText(Text), FSel(Sel) {}

  static constexpr int Margin = 2;

  QPointer<QAbstractScrollArea> Window;  // gone when Qt deletes the window with a parent window
  TMemoFace Face;
  // While a loading form builds the control: no layout and no scroll bars until it is loaded.
  bool Deferred = false;
  TMemoLayout Layout;
  int LayoutWidth = -2;  // wrap width the layout was made for (0: no wrap)
  bool WordWrap = true;
  int TopLine = 0;
  int LeftX = 0;
  // Scroll-bar state: set while the bars are brought in line, the codes of their last actions.
  bool SyncingBars = false;
  int LastVAction = 5, LastHAction = 5;
  int WheelRest = 0;

  int ViewWidth() const;
  int ViewHeight() const;
  int LineHeight() const;
  int VisibleLines() const;
  int MaxTopLine() const;
  // Lines wrap at the client width; every line holds at least one character however narrow.
  int WrapWidth() const;
  bool LayoutStale() const { return WrapWidth() != LayoutWidth; }
  // Wraps the text anew for the window's width, keeping the top line's text in view: the whole
  // of it, or about its first First bytes (the layout's Extend does the rest).
  void Rewrap(Integer First = MaxMemoText);
  void UpdateScrollBars();
  // The vertical bar also counts the lines the text not wrapped yet will make, guessed, so that
  // its place stands for a place in the text: these many more than the one line standing for it.
  int RestExtra() const { return std::max(0, Layout.RestLines() - 1); }
  // The vertical bar's place of Line.
  int BarOf(int Line) const { return Line > Layout.PendingLine() && !Layout.Complete() ? Line + RestExtra() : Line; }

  // The display line of Offset; AtLineEnd: the line it ends when it also starts the next.
  int LineOf(Integer Offset, bool AtLineEnd) const;
  // The display line of the caret.
  int CaretLine() const { return LineOf(FSel.Caret, FSel.CaretAtLineEnd); }
  int XOf(int Line, Integer Offset) const;
  QPoint PointOf(Integer Offset, bool AtLineEnd = false) const;
  // The offset nearest X on Line; PastEnd tells a point beyond the line's text.
  Integer OffsetAt(int Line, int X, bool& PastEnd) const;
  TCharPos CharFromPoint(int X, int Y, bool& PastEnd) const;
  // Whether the caret at Offset, found past the end of Line, stays at the end of that line.
  bool StaysAtLineEnd(int Line, Integer Offset, bool PastEnd) const;
  // The rectangle of the viewport that lines [First, End) cover above Bottom; empty when none.
  QRect LinesRect(int First, int End, int Bottom) const;

 private:
  const TMemoText& FText;
  const TMemoSelection& FSel;
};
