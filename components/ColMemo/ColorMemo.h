#pragma once
// The color memo: a multi-line edit control that paints keys (tags, keywords,
// hot spots) in colours of their own over the text the edit control has drawn.
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "ColMemo/ColorRule.h"
#include "ColMemo/HotSpot.h"
#include "ColMemo/KeyDescr.h"
#include "ColMemo/KeyLooks.h"
#include "controls/ControlCanvas.h"
#include "memo/Memo.h"

class TColorRule;

// Cursor number 1: the pointing hand shown over hot-spot text.
constexpr TCursor crHotSpot = 1;
// Registers crHotSpot from the program's cursor resource; true once it is there.
bool RegisterHotSpotCursor();

// SRC: the text between the markers of the clicked hot spot.
using THotSpotClickEvent = std::function<void(TObject* Sender, const AnsiString& SRC)>;
// A handler fills the first ItemsCount records of A with keys; their offsets count
// from FromPos, which points into text that ends with a zero byte.
using TDrawEvent = std::function<void(TObject* Sender, const char* FromPos, std::span<TKeyDescr> A, Integer& ItemsCount)>;
// Draws a keyword key in place of the control; KColor is the control's font colour.
using TKeyDrawEvent = std::function<void(TCanvas* Canvas, const AnsiString& PKey, TRect Rect, TColor KColor)>;

class TColorMemo : public TMemo {
 public:
  explicit TColorMemo(TComponent* AOwner);
  ~TColorMemo() override;

  // Published events and properties.
  TNotifyEvent OnVScroll;
  TNotifyEvent OnHScroll;
  THotSpotClickEvent OnHotSpotClick;
  TDrawEvent OnDraw;
  TKeyDrawEvent OnDrawKey;
  TDrawRules* ColorRules() const { return FColorRules.get(); }
  // Copies Value's rules into the owned collection.
  void SetColorRules(TDrawRules* Value);
  Integer ColorLimMax() const { return FColorLimMax; }
  void SetColorLimMax(Integer Value);
  bool RedrawAlways = false;
  THotSpot* HotSpot() const { return FHotSpot.get(); }
  // Copies Value's settings into the owned object.
  void SetHotSpot(THotSpot* Value);

  // Repaints the keys of the visible text, or with CaretLineOnly those of the
  // caret's line and the lines above it that a key may span.
  virtual void RedrawKeys(TObject* Sender, bool CaretLineOnly);

  Integer CaretLine() const;
  Integer CaretColumn() const;
  Integer FirstVisibleLine() const;

  // Scanners of the painter, in the shape of TColorRule::FindKeys.
  Integer FindTabs(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset, TKeyDescrList* KeyList);
  Integer FindHotSpots(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset, TKeyDescrList* KeyList);
  // Whether the next marker at or after the character under (X, Y) on its line
  // closes a hot spot.
  bool IsInHotSpot(Integer X, Integer Y);

  // The records of the last repaint: runs of the painted keys, then empty ones.
  TKeyDescrList* KeyList() const { return FKeyList.get(); }
  Integer KeysMinStart() const { return FKeysMinStart; }
  Integer KeysMaxEnd() const { return FKeysMaxEnd; }
  TKeyDescr* DrawBuffer() const { return FDrawBuffer.get(); }
  bool OSVersionOK() const { return FOSVersionOK; }

  // Copy the whole text at every repaint instead of only the stretch the
  // scanners and the drawing read; kept for comparison in the benchmark.
  bool CopyWholeText = false;

 protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void PaintWindow(HDC DC) override;
  void Dispatch(TMessage& Message) override;

  // Every piece of key text goes out through here.
  virtual void DrawKeyText(Integer X, Integer Y, const AnsiString& Text);
  TControlCanvas* KeyCanvas() const { return FKeyCanvas.get(); }

 private:
  friend class TColorRule;
  void NoteKeyExtent(const TKeyDescr& Key);
  TKeyDescr* Append(Integer& Index);
  void EnsureKeyBuffer(Integer Needed);
  void EnsureTextBuffer(Integer Needed);
  // Brings TextBuffer[From, To) up to date with the control's text, unless this paint
  // already did; the zero that ends the scanned stretch stays in place.
  void CopyText(Integer From, Integer To);
  AnsiString PieceText(Integer Offset, Integer Count);
  void Layer();
  void DrawKey(const TKeyDescr& D, Integer H);
  void DrawPiece(Integer X, Integer Y, Integer H, const AnsiString& Text);
  void RepaintUnkeyed(Integer H);

  std::unique_ptr<TControlCanvas> FKeyCanvas;
  std::unique_ptr<TDrawRules> FColorRules;
  std::unique_ptr<THotSpot> FHotSpot;
  std::unique_ptr<TKeyDescrList> FKeyList;
  std::unique_ptr<char[]> FTextBuffer;
  Integer FTextBufferSize = 0;
  std::unique_ptr<char[]> FKeyBuffer;
  Integer FKeyBufferSize = 0;
  std::unique_ptr<TKeyDescr[]> FDrawBuffer;
  Integer FColorLimMax = 0;
  // Working storage of the layering, kept from paint to paint.
  std::vector<TKeyDescr> FLayerKeys;
  std::vector<std::pair<std::int64_t, std::int64_t>> FLayerEvents;  // position, key (start) or -key-1 (end)
  std::vector<std::uint64_t> FLayerHeap;                           // z-order << 32 | key
  std::vector<char> FLayerAlive;
  // This paint's text length, the zero ending the scanned stretch, and the stretch of
  // TextBuffer that holds the current text.
  Integer FTextLen = 0;
  Integer FEndOffset = 0;
  Integer FFreshFrom = 0;
  Integer FFreshTo = 0;
  // The colours of the last repaint's stretch, to repaint the text where a key went away.
  TKeyLooks FLooks;
  Integer FKeysMinStart = -1;
  Integer FKeysMaxEnd = -1;
  Integer FLastLineCount = 0;
  Integer FLastTextEnd = 0;
  bool FOSVersionOK = false;
  // During a window paint: the bounds of the region being repainted.
  bool FClipped = false;
  TRect FPaintClip;
};
