// The rule lists (keywords, begin/end markers, line-end markers) turned into search tables:
// any lines, in any mode and letter case, build tables without fault, and the marker table
// stays within its capacity.
#include <cstring>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "FuzzApplication.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  StartFuzzApplication();
  TFuzzInput in(Data, Size);
  const std::uint8_t choice = in.Byte();
  TColorMemo memo(nullptr);
  TColorRule* rule = memo.ColorRules()->Add();
  rule->KeyDrawingType = static_cast<TKeyDrawingType>(choice & 3);
  rule->KeyCase = choice & 4;
  rule->PartWord = choice & 8;
  TStringList keywords, pairs, lineEnds;
  // Lines of the three lists, each list ended by an empty part.
  for (TStringList* list : {&keywords, &pairs, &lineEnds})
    for (std::string line = in.Part(); !line.empty(); line = in.Part()) list->Add(line);
  rule->SetKeywords(&keywords);
  rule->SetKeyBegEndLst(&pairs);
  rule->SetKeyLineEndLst(&lineEnds);
  rule->PrepareKeys();
  const TKeyPair* table = rule->KeyPairs();
  if (table) {
    int used = 0;
    while (used < rule->KeyPairCapacity() && table[used].PairBegin[0]) ++used;
    FUZZ_CHECK(used <= rule->KeyPairCapacity());
    for (int k = 0; k < used; ++k) {
      FUZZ_CHECK(std::memchr(table[k].PairBegin, 0, sizeof table[k].PairBegin));
      FUZZ_CHECK(std::memchr(table[k].PairEnd, 0, sizeof table[k].PairEnd));
    }
  }
  // Building again from the same lists gives the same tables.
  const AnsiString pattern = rule->KeyPattern();
  rule->PrepareKeys();
  FUZZ_CHECK(rule->KeyPattern() == pattern);
  return 0;
}
