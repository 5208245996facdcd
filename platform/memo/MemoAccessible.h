#pragma once
// The memo as assistive technology (a screen reader, a magnifier) sees it: an editable,
// multi-line text whose offsets count characters, not bytes, and which tells of its changes,
// its caret and its selection as they happen. Qt builds it only when an accessibility client
// asks; until then the view has no watcher and typing costs nothing more. Platform-internal.
#include <QAccessibleWidget>

#include "memo/MemoPane.h"

class TMemoWindow;

class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface,
                        public TMemoPane::TWatcher {
 public:
  explicit TMemoAccessible(TMemoWindow& Window);
  ~TMemoAccessible() override;

  // Registers the factory that gives every memo window this interface (once).
  static void Install();

  void* interface_cast(QAccessible::InterfaceType Type) override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text Type) const override;
  void setText(QAccessible::Text Type, const QString& Text) override;
  // The text is all there is to it: the viewport and the scroll bars are not shown as children.
  int childCount() const override;
  QAccessibleInterface* child(int Index) const override;
  int indexOfChild(const QAccessibleInterface* Child) const override;
  QAccessibleInterface* childAt(int X, int Y) const override;

  // QAccessibleTextInterface, in characters.
  void selection(int SelectionIndex, int* StartOffset, int* EndOffset) const override;
  int selectionCount() const override;
  void addSelection(int StartOffset, int EndOffset) override;
  void removeSelection(int SelectionIndex) override;
  void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int Position) override;
  QString text(int StartOffset, int EndOffset) const override;
  QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                           int* EndOffset) const override;
  QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                          int* EndOffset) const override;
  QString textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                       int* EndOffset) const override;
  int characterCount() const override;
  QRect characterRect(int Offset) const override;
  int offsetAtPoint(const QPoint& Point) const override;
  void scrollToSubstring(int StartIndex, int EndIndex) override;
  QString attributes(int Offset, int* StartOffset, int* EndOffset) const override;

  // QAccessibleEditableTextInterface: edits as typing makes them (undo, modified flag, OnChange).
  void deleteText(int StartOffset, int EndOffset) override;
  void insertText(int Offset, const QString& Text) override;
  void replaceText(int StartOffset, int EndOffset, const QString& Text) override;

  // TMemoPane::TWatcher: the events.
  void TextChanging(Integer Pos, Integer Removed) override;
  void TextChanged(Integer Pos, Integer Removed, Integer Inserted) override;
  void TextReset() override;
  void SelectionMoved() override;

 private:
  struct TSpan {
    Integer Lo, Hi;
  };
  // The characters in the bytes [From, To).
  Integer Count(Integer From, Integer To) const;
  // Byte offsets to character offsets and back.
  Integer CharOf(Integer Byte) const;
  Integer ByteOf(Integer Char) const;
  QString TextOf(Integer Lo, Integer Hi) const;
  // The unit of the kind Boundary that holds byte B, in bytes; empty at the end of the text.
  TSpan UnitAt(Integer B, QAccessible::TextBoundaryType Boundary) const;
  QString Answer(TSpan Span, int* StartOffset, int* EndOffset) const;
  void Replace(int StartOffset, int EndOffset, const QString& Text);

  TMemoPane& FPane;
  // A known place: byte FMarkByte (a character's start) is character FMarkChar; counting starts
  // there instead of at the text's start while the text before it stays.
  mutable Integer FMarkByte = 0, FMarkChar = 0;
  // The characters of the whole text, -1 until counted.
  mutable Integer FCount = -1;
  // The caret and selection last told, in bytes and in characters; FTextMoved: the text changed
  // since, so the same bytes may be other characters. And the removal being made.
  Integer FToldCaret = -1, FToldLo = -1, FToldHi = -1;
  Integer FToldCaretChar = -1, FToldLoChar = -1, FToldHiChar = -1;
  bool FTextMoved = true;
  Integer FRemovedAt = 0;
  QString FRemoved;
};
