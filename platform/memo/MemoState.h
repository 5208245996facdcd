#pragma once
// The inside of a TMemo: text, layout, selection, view, undo, painting state. Platform-internal.
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/GlyphFace.h"
#include "memo/Memo.h"
#include "memo/MemoBuffer.h"
#include "memo/MemoLayout.h"
#include "memo/MemoPreedit.h"
#include "memo/MemoView.h"

class QPainter;
class TMemoView;

struct TUndoStep {
  Integer Pos = 0;
  AnsiString Removed;
  AnsiString Inserted;
  Integer AnchorBefore = 0, CaretBefore = 0;
  int Kind = 0;  // 0 other, 1 typing, 2 backspace, 3 delete, 4 a selection a composition took
};

class TMemoLines : public TStrings {
 public:
  explicit TMemoLines(TMemo* Memo) : FMemo(Memo) {}
  int Count() const override;
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString& S) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  AnsiString Text() const override;
  void SetText(const AnsiString& Value) override;
  void Assign(TPersistent* Source) override;

 private:
  TMemo* FMemo;
};

struct TMemoState {
  explicit TMemoState(TMemo* Self);

  TMemo* Self;
  QPointer<TMemoView> View;  // gone when Qt deletes the window with a parent window
  TMemoBuffer Buf;
  TMemoLayout Layout;
  std::shared_ptr<TGlyphFace> Face;
  int LayoutWidth = -2;  // wrap width the layout was made for (0: no wrap)

  Integer Anchor = 0, Caret = 0;
  bool CaretAtLineEnd = false;  // a caret at a wrapped line's end shows at the end of that line
  int DesiredX = -1;
  int TopLine = 0;
  int LeftX = 0;

  bool Modified = false, WordWrap = true, WantTabs = false, WantReturns = true, ReadOnly = false;
  TScrollStyle ScrollBars = ssNone;

  std::vector<TUndoStep> UndoStack, RedoStack;
  bool CoalesceOpen = false;
  std::unique_ptr<TMemoLines> Lines;

  // Painting: the control's window content lives in Image; Dirty is what WM_PAINT must redraw.
  QImage Image;
  QRegion Dirty;
  bool InPaint = false;
  bool InQtPaint = false;
  QPainter* PaintPainter = nullptr;
  QPainter* ExternalPainter = nullptr;
  std::unique_ptr<TDeviceContext> WindowDC;
  int CaretHidden = 0;
  bool BlinkOn = true;
  QTimer Blink;

  TMemoPreedit Preedit;
  QString PendingText;  // text of the key being handled
  bool ScrollNotifying = false;
  bool InScrollMessage = false;
  QRect LastCaretRect;
  bool SyncingBars = false;
  int LastVAction = 5, LastHAction = 5;
  int WheelRest = 0;
  bool Dragging = false;
  bool WordDrag = false;
  Integer WordAnchorLo = 0, WordAnchorHi = 0;

  static constexpr int Margin = 2;

  // Geometry.
  int ViewWidth() const;
  int ViewHeight() const;
  int LineHeight() const { return Face->Height(); }
  int VisibleLines() const;
  int MaxTopLine() const;
  int WrapWidth() const;
  void EnsureLayout();
  void Relayout();
  void UpdateFace();
  void UpdateScrollBars();
  void EnsureImage();

  // Text and characters.
  Integer Len() const { return Buf.Length(); }
  Integer NextChar(Integer P) const;
  Integer PrevChar(Integer P) const;
  Integer CharStart(Integer P) const;
  Integer Snap(Integer P) const;
  int CharClass(Integer P) const;
  Integer WordLeft(Integer P) const;
  Integer WordRight(Integer P) const;
  void WordAt(Integer P, Integer& Lo, Integer& Hi) const;
  char32_t CharAt(Integer P, int& N) const;

  // Positions.
  int CaretLine() const;
  int XOf(int Line, Integer Offset) const;
  QPoint PointOf(Integer Offset, bool AtLineEnd = false) const;
  Integer OffsetAt(int Line, int X, bool& PastEnd) const;
  TCharPos CharFromPoint(int X, int Y, bool& PastEnd) const;
  QRect CaretRect() const;
  // Where the composition's characters stand, from the caret on.
  TPreeditLayout PreeditLayout() const;

  // Selection and view.
  Integer SelLo() const { return std::min(Anchor, Caret); }
  Integer SelHi() const { return std::max(Anchor, Caret); }
  void SetSelection(Integer NewAnchor, Integer NewCaret, bool KeepDesiredX = false);
  void MoveCaret(Integer P, bool Extend, bool KeepDesiredX = false);
  void SetTopLine(int Line, UINT Code);
  void SetLeftX(int X, UINT Code);
  bool ScrollToCaret();
  void InvalidateLines(int First, int End);
  void InvalidateAll();
  void RenderNow(int First, int End);
  void CaretMoved();
  void NotifyScroll(UINT Msg, UINT Code);

  // Edits.
  bool Replace(Integer Pos, Integer Count, AnsiString Text, int Kind, bool Undoable = true);
  void ReplaceSelection(const AnsiString& Text, int Kind);
  void Apply(Integer Pos, Integer Count, const AnsiString& Text);
  void SetWholeText(const AnsiString& Value);
  void UndoStep(bool Redo);

  // Keys and painting.
  bool DefaultKeyDown(Word Key, TShiftState Shift);
  void DrawLines(QPainter& P, const QRect& Clip);
  void DrawLine(QPainter& P, int Line, int Y, const QRect& Clip);
  void DrawOverlay(QPainter& P);
};

QString ForClipboard(const AnsiString& Bytes);
AnsiString FromClipboard(const QString& Text);
