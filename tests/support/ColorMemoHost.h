#pragma once
// A color memo on a shown window, recording what it paints and when it repaints its keys.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ColMemo/ColorMemo.h"

// A plain windowed control to hold the memo.
class TTestHost : public TWinControl {
 public:
  TTestHost() : TWinControl(nullptr) { AttachWindow(new QWidget); }
};

struct TDrawnText {
  Integer X, Y;
  AnsiString Text;
  TColor FontColor, BrushColor;
  bool Underlined;
  friend bool operator==(const TDrawnText&, const TDrawnText&) = default;
};
void PrintTo(const TDrawnText& d, std::ostream* os);

// One record of the memo's key list, as the last repaint left it.
struct KeyRun {
  Integer start, end;
  TColor color;
  int zorder, flag;
  friend bool operator==(const KeyRun&, const KeyRun&) = default;
};
void PrintTo(const KeyRun& r, std::ostream* os);
// The records of the last repaint up to the first empty one.
std::vector<KeyRun> Runs(const TColorMemo& memo);

class TRecordingMemo : public TColorMemo {
 public:
  using TColorMemo::TColorMemo;
  std::vector<TDrawnText> Drawn;
  // CaretLineOnly of every RedrawKeys call the memo makes of its own, and of those a window paint
  // makes (a key's paint may come before the key's handling returns).
  std::vector<bool> Redraws, PaintRedraws;
  std::vector<std::string> Events;

  void RedrawKeys(TObject* Sender, bool CaretLineOnly) override;
  using TColorMemo::Dispatch;

 protected:
  void DrawKeyText(Integer X, Integer Y, const AnsiString& Text) override;
  void PaintWindow(HDC DC) override;

 private:
  bool FInWindowPaint = false;
};

// One repaint of the keys with the scanned stretch copied ([0]) and with the whole text ([1]).
struct TPaintedBothWays {
  std::vector<KeyRun> Runs[2];
  std::vector<TDrawnText> Drawn[2];
};
TPaintedBothWays PaintBothWays(TRecordingMemo& Memo, bool CaretLineOnly);

// Host and memo, shown, 400 x 200 pixels unless told otherwise.
struct TMemoOnScreen {
  explicit TMemoOnScreen(Integer Width = 400, Integer Height = 200);
  ~TMemoOnScreen();
  std::unique_ptr<TTestHost> Host;
  TRecordingMemo* Memo;
  QWidget* View() const;      // the memo's window
  QWidget* Viewport() const;  // where its text is drawn and its mouse events arrive
  // The memo's window as shown.
  QImage Grab() const;
  // The memo's window as its top-level window's backing store holds it now, without a paint.
  QImage Shown() const;
};

// Makes the program's cursor resource available to the test.
void LoadColorMemoResources();
