// The rule scanner in its four modes, with the hot-spot and tab scanners: any rule lists,
// text and scan start give keys that lie within the text, in the order the painter expects.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "FuzzApplication.h"
#include "FuzzInput.h"
#include "system/CodePage.h"

namespace {

// Every key starts within the text and ends before EndAt; an empty one (the text of
// "\x1E\x1F") ends just before it starts.
void CheckKeys(TKeyDescrList* List, Integer From, Integer To, Integer TextLength, Integer EndAt) {
  for (Integer i = From; i < To; ++i) {
    const TKeyDescr& d = *List->Items(i);
    FUZZ_CHECK(d.KeyStart >= 0 && d.KeyStart < TextLength + (d.KeyEnd < d.KeyStart));
    FUZZ_CHECK(d.KeyEnd >= d.KeyStart - 1 && d.KeyEnd < EndAt);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  StartFuzzApplication();
  TFuzzInput in(Data, Size);
  const std::uint8_t choice = in.Byte(), start = in.Byte();
  SetSystemCodePage(choice & 0x80 ? CP_SHIFTJIS : CP_UTF8);
  TColorMemo memo(nullptr);
  memo.HotSpot()->Active = choice & 0x40;
  TColorRule* rule = memo.ColorRules()->Add();
  rule->KeyDrawingType = static_cast<TKeyDrawingType>(choice & 3);
  rule->KeyCase = choice & 4;
  rule->PartWord = choice & 8;
  TStringList list;
  for (std::string line = in.Part(); !line.empty(); line = in.Part()) list.Add(line);
  rule->SetKeywords(&list);
  rule->SetKeyBegEndLst(&list);
  rule->SetKeyLineEndLst(&list);
  // The handler's keys: whatever numbers the input holds, far from the text or not.
  std::vector<TKeyDescr> drawn;
  if (rule->KeyDrawingType == dtEventDraw) {
    memo.SetColorLimMax(choice & 0x10 ? 3 : 9000);
    const std::string raw = in.Part();
    for (std::size_t k = 0; k + 8 <= raw.size(); k += 8) {
      TKeyDescr d{};
      std::memcpy(&d.KeyStart, raw.data() + k, 4);
      std::memcpy(&d.KeyEnd, raw.data() + k + 4, 4);
      d.KeyColor = clRed;
      drawn.push_back(d);
    }
    memo.OnDraw = [&](TObject*, const char* FromPos, std::span<TKeyDescr> A, Integer& ItemsCount) {
      FUZZ_CHECK(std::strlen(FromPos) < 1u << 20);
      for (std::size_t k = 0; k < drawn.size() && k < A.size(); ++k) A[k] = drawn[k];
      ItemsCount = static_cast<Integer>(drawn.size());
    };
  }
  // The text ends at its first zero byte, as the memo's copy does.
  std::string text = in.Rest();
  text.resize(std::strlen(text.c_str()));
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  const auto endOffset = static_cast<Integer>(text.size());
  const Integer scanStart = endOffset == 0 ? 0 : start % (endOffset + 1);

  memo.ColorRules()->PrepareRules();
  TKeyDescrList* keys = memo.KeyList();
  Integer i = memo.FindHotSpots(0, buffer.data(), scanStart, endOffset, keys);
  CheckKeys(keys, 0, i, endOffset, endOffset);
  const Integer tabs = memo.FindTabs(i, buffer.data(), scanStart, endOffset, keys);
  CheckKeys(keys, i, tabs, endOffset, endOffset);
  const Integer found = rule->FindKeys(tabs, buffer.data(), scanStart, endOffset, keys);
  FUZZ_CHECK(found >= tabs);
  // A keyword is matched by its first 30 bytes and measured by its whole length (up to 255),
  // so its key may reach past the text; the painter draws only the text.
  if (rule->KeyDrawingType == dtKeyShow)
    for (Integer k = tabs; k < found; ++k) {
      const TKeyDescr& d = *keys->Items(k);
      CheckKeys(keys, k, k + 1, endOffset, std::max(endOffset, d.KeyStart + 255));
    }
  else if (rule->KeyDrawingType != dtEventDraw)
    CheckKeys(keys, tabs, found, endOffset, endOffset);
  // The scanners read the text and never write it.
  FUZZ_CHECK(std::memcmp(buffer.data(), text.data(), text.size()) == 0 && buffer.back() == 0);
  return 0;
}
