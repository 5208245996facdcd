// The color memo's window, pixel for pixel: what a repaint with keys shows equals the control's
// own text with each key's text drawn over it by a canvas of its own at the key's position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "graphics/Bitmap.h"

namespace {

// One key's text as the memo should draw it.
struct Piece {
  Integer offset;
  std::string text;
  TColor font, brush;
  bool underlined;
};

constexpr TColor kMarker = clGreen;

const std::string kText =
    "<html> html x\r\n"           // 0: a tag over its keyword, then the keyword alone
    "a\t<b\tc> html\r\n"          // 15: a tag with a tab in it, drawn as two runs
    "x <multi\r\n"                // 29: a tag over two lines
    "line> y\r\n"                 // 39
    "<abcdef> sel\r\n"            // 48: the selection in the middle of a tag
    "go \x1E" "link\x1F end\r\n"  // 62: a hot spot: two marker blocks and underlined text
    "plain\r\n";

// With Selected, "cd" of <abcdef> is selected and keeps the control's highlight.
std::vector<Piece> Pieces(TColor Back, bool Selected) {
  std::vector<Piece> pieces = {
      {0, "<html>", clBlue, Back, false},  {7, "html", clRed, Back, false},       {17, "<b", clBlue, Back, false},
      {20, "c>", clBlue, Back, false},     {23, "html", clRed, Back, false},      {31, "<multi", clBlue, Back, false},
      {39, "line>", clBlue, Back, false},  {48, "<abcdef>", clBlue, Back, false}, {65, "\x1E", kMarker, kMarker, false},
      {66, "link", clBlue, Back, true},    {70, "\x1F", kMarker, kMarker, false}};
  if (Selected) {
    pieces[7].text = "<ab";
    pieces.insert(pieces.begin() + 8, Piece{53, "ef>", clBlue, Back, false});
  }
  return pieces;
}

class ColorMemoPixels : public ::testing::Test {
 protected:
  ColorMemoPixels() {
    TColorRule* words = memo.ColorRules()->Add();
    words->KeyDrawingType = dtKeyShow;
    words->PartWord = true;
    TStringList k;
    k.Add("html");
    words->SetKeywords(&k);
    TColorRule* tags = memo.ColorRules()->Add();
    tags->ZOrder = 1;
    TStringList t;
    t.Add("<;>;blue");
    tags->SetKeyBegEndLst(&t);
    memo.HotSpot()->Active = true;
    memo.HotSpot()->MarkerColor = kMarker;
    // No caret in the pictures: it blinks.
    screen.View()->clearFocus();
  }

  void SetKeys(bool On) {
    for (int r = 0; r < memo.ColorRules()->Count(); ++r) memo.ColorRules()->Items(r)->Enabled = On;
    memo.HotSpot()->Active = On;
  }
  // The window painted anew from scratch.
  QImage Repainted() {
    memo.Invalidate();
    return screen.Grab().convertToFormat(QImage::Format_RGB32);
  }
  // The control's own text (no keys), with each piece drawn over it by a canvas of its own;
  // keywords (red) DX pixels to the right of their place.
  QImage Expected(const std::vector<Piece>& Pieces, Integer Shift, Integer From, Integer DX = 0) {
    SetKeys(false);
    const QImage bare = Repainted();
    SetKeys(true);
    TBitmap bitmap;
    bitmap.SetSize(bare.width(), bare.height());
    QPainter(&bitmap.Image()).drawImage(0, 0, bare);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.SetFont(memo.Font());
    for (const Piece& p : Pieces) {
      const TPoint at = memo.PosFromChar(p.offset + (p.offset >= From ? Shift : 0));
      canvas.Font()->SetColor(p.font);
      canvas.Font()->SetStyle(p.underlined ? TFontStyles{fsUnderline} : TFontStyles{0});
      canvas.Brush()->SetColor(p.brush);
      canvas.TextOut(at.X + (p.font == clRed ? DX : 0), at.Y, p.text);
    }
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
  }

  TMemoOnScreen screen{400, 200};
  TRecordingMemo& memo = *screen.Memo;
};

TEST_F(ColorMemoPixels, AFullRepaintShowsEachKeyAsACanvasDrawsIt) {
  memo.SetText(kText);
  memo.SetSelStart(51);  // "cd" of <abcdef>
  memo.SetSelLength(2);
  const QImage painted = Repainted();
  const QImage expected = Expected(Pieces(memo.Color(), true), 0, 0);
  EXPECT_TRUE(painted == expected);
  // Keys do show: the picture is not the bare text.
  SetKeys(false);
  EXPECT_FALSE(painted == Repainted());
}

// A handler that draws a keyword half over its neighbours' cells: the text it leaves uncovered
// keeps its own glyphs, and the handler's text lies over what it covers.
TEST_F(ColorMemoPixels, AKeyDrawnAcrossCellsLiesOverTheTextItCovers) {
  memo.OnDrawKey = [](TCanvas* Canvas, const AnsiString& PKey, TRect Rect, TColor) {
    Canvas->TextOut(Rect.Left + 3, Rect.Top, PKey);
  };
  memo.SetText(kText);
  memo.SetSelStart(51);
  memo.SetSelLength(2);
  EXPECT_TRUE(Repainted() == Expected(Pieces(memo.Color(), true), 0, 0, 3));
}

// A typed character repaints the keys of its line outside a paint, over the image the last
// paint left: the window then shows the same as a full repaint of the new text.
TEST_F(ColorMemoPixels, KeysRedrawnForATypedCharacterMatchAFullRepaint) {
  struct Case {
    const char* name;
    Integer caret;
    char key;
  };
  const Case cases[] = {{"after a keyword", 11, 'l'}, {"inside a tag", 4, 'x'}, {"in the hot spot", 68, 'n'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.SetText(kText);
    memo.SetSelStart(c.caret);
    Repainted();
    memo.Redraws.clear();
    QTest::keyClick(screen.View(), c.key);
    ASSERT_EQ(memo.Redraws, (std::vector<bool>{true}));
    const QImage typed = screen.Grab().convertToFormat(QImage::Format_RGB32);
    std::vector<Piece> pieces = Pieces(memo.Color(), false);
    // The typed character joins the key it was typed into.
    for (Piece& p : pieces)
      if (p.offset < c.caret && c.caret < p.offset + static_cast<Integer>(p.text.size()))
        p.text.insert(static_cast<std::size_t>(c.caret - p.offset), 1, c.key);
    EXPECT_TRUE(typed == Expected(pieces, 1, c.caret));
    EXPECT_TRUE(typed == Repainted());
  }
}

}  // namespace

// A key is drawn from its cells on; what moves or goes to its right must not stay behind.
TEST_F(ColorMemoPixels, TypedAndErasedCharactersMatchAFullRepaint) {
  struct Case {
    const char* name;
    Integer caret;
    int key;
  };
  const Case cases[] = {{"typed before a tab", 16, Qt::Key_Q},
                        {"erased before a tab", 17, Qt::Key_Backspace},
                        {"erased inside a tag", 5, Qt::Key_Backspace},
                        {"deleted mid-line", 62, Qt::Key_Delete},
                        {"erased at a line's end", 82, Qt::Key_Backspace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.SetText(kText);
    memo.SetSelStart(c.caret);
    Repainted();
    QApplication::processEvents();
    QTest::keyClick(screen.View(), static_cast<Qt::Key>(c.key));
    ASSERT_NE(memo.Text(), kText);
    // The window shows the key as its handling returns, not at a later turn of the event loop.
    const QImage shown = screen.Shown().convertToFormat(QImage::Format_RGB32);
    const QImage typed = screen.Grab().convertToFormat(QImage::Format_RGB32);
    const QImage full = Repainted();
    EXPECT_TRUE(typed == full);
    EXPECT_TRUE(shown == full);
  }
}

// After a typed or erased character, what the window shows is a full repaint of the new text:
// no key after the edit is left where it was or in its old colour, and a key that the edit
// made or unmade before it is coloured or plain again.
TEST_F(ColorMemoPixels, EditsBesideKeysMatchAFullRepaint) {
  struct Case {
    const char* name;
    std::string text;
    Integer caret;
    QString typed;  // empty: Backspace
    bool wholeWords = false;
    bool wrap = false;
  };
  const std::string wrapped = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk <b> html llll <i>\r\n";
  const Case cases[] = {
      {"typed inside a tag", kText, 3, "x"},
      {"typed inside a keyword", kText, 9, "x"},
      {"typed before a line of keys", kText, 0, "x"},
      {"typed before a tag mid-line", kText, 31, "x"},
      {"erased a tag's closing bracket", kText, 56, ""},
      {"typed a tag's closing bracket", "a <abcdef b <c>\r\nplain\r\n", 9, ">"},
      {"typed a Shift-JIS character before a tag", kText, 48, QString::fromUtf8("\xE3\x81\x82")},
      {"typed onto a whole-word keyword", kText, 11, "y", true},
      {"erased a letter after a whole-word keyword", "htmlx <b>\r\n", 5, "", true},
      {"typed on a word-wrapped continuation", wrapped, 47, "x", false, true},
      {"typed before a tag on a continuation", wrapped, 55, "x", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.ColorRules()->Items(0)->PartWord = !c.wholeWords;
    memo.SetWordWrap(c.wrap);
    memo.SetText(c.text);
    memo.SetSelStart(c.caret);
    Repainted();
    QApplication::processEvents();
    if (c.typed.isEmpty())
      QTest::keyClick(screen.View(), Qt::Key_Backspace);
    else
      QTest::sendKeyEvent(QTest::Click, screen.View(), Qt::Key_unknown, c.typed, Qt::NoModifier);
    ASSERT_NE(memo.Text(), c.text);
    const QImage shown = screen.Shown().convertToFormat(QImage::Format_RGB32);
    const QImage full = Repainted();
    EXPECT_TRUE(shown == full);
  }
}
