// The key painter on a shown memo: for any text, rules, scroll position, caret and selection,
// copying only the stretch that is scanned and drawn paints exactly what copying the whole
// text paints (the same runs, the same pieces of text at the same places).
#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "FuzzApplication.h"
#include "FuzzInput.h"
#include "system/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  StartFuzzApplication();
  // One memo on screen for every input, like the application's; it is never torn down.
  static TMemoOnScreen* screen = new TMemoOnScreen(300, 160);
  TFuzzInput in(Data, Size);
  const std::uint8_t choice = in.Byte(), firstLine = in.Byte(), caret = in.Byte(), selection = in.Byte();
  SetSystemCodePage(choice & 0x80 ? CP_SHIFTJIS : CP_UTF8);
  TRecordingMemo& memo = *screen->Memo;
  memo.ColorRules()->Clear();
  memo.HotSpot()->Active = choice & 1;
  memo.RedrawAlways = choice & 2;
  memo.SetWordWrap(choice & 4);
  // The editor's two rules (keywords, then markers over them) in modes the input picks.
  TColorRule* words = memo.ColorRules()->Add();
  words->KeyDrawingType = (choice & 8) ? dtKeyShow : dtBeginLineEnd;
  words->PartWord = choice & 16;
  words->KeyCase = choice & 32;
  words->KeyMaxHeight = 1 + (firstLine & 3);
  TStringList list;
  for (std::string line = in.Part(); !line.empty(); line = in.Part()) list.Add(line);
  words->SetKeywords(&list);
  words->SetKeyLineEndLst(&list);
  TColorRule* marks = memo.ColorRules()->Add();
  marks->ZOrder = 1;
  TStringList pairs;
  for (std::string line = in.Part(); !line.empty(); line = in.Part()) pairs.Add(line);
  marks->SetKeyBegEndLst(&pairs);

  std::string text = in.Rest();
  if (text.size() > 4096) text.resize(4096);
  for (char& c : text)
    if (c == 0) c = ' ';
  memo.SetText(text);
  const Integer length = memo.GetTextLen();
  memo.SetSelStart(length ? caret * length / 255 : 0);
  memo.SetSelLength(selection & 15);
  memo.Perform(WM_VSCROLL, SB_THUMBPOSITION | (static_cast<WPARAM>(firstLine >> 2) << 16));
  const TPaintedBothWays painted = PaintBothWays(memo, choice & 64);
  FUZZ_CHECK(painted.Runs[0] == painted.Runs[1]);
  FUZZ_CHECK(painted.Drawn[0] == painted.Drawn[1]);
  return 0;
}
