/*
 * Steps through the memo's bytes one character at a time in the system code page and groups
 * characters into words by class. CharAt asks the buffer for a pointer to the bytes at P, giving
 * it a small scratch array it may use, and decodes one character from the bytes available.
 * NextChar, PrevChar and CharStart build on CharAt and treat CR LF as one step. Snap uses
 * CharStart to turn any offset into a caret place, and WordLeft, WordRight and WordAt walk runs of
 * one CharClass.
 */
#include "memo/MemoText.h"

#include <algorithm>
#include <cctype>

#include "system/CodePage.h"

char32_t TMemoText::CharAt(Integer P, int& N) const {
  char tmp[4];
  std::size_t avail;
  const char* p = FBytes.CharPtr(P, tmp, avail);
  return DecodeChar(p, avail, N);
}

Integer TMemoText::NextChar(Integer P) const {
  const Integer len = Length();
  if (P >= len) return len;
  // CR LF counts as one character, so the caret never stops between the two bytes.
  if (FBytes.At(P) == '\r' && P + 1 < len && FBytes.At(P + 1) == '\n') return P + 2;
  int n;
  CharAt(P, n);
  return std::min(len, P + n);
}

Integer TMemoText::CharStart(Integer P) const {
  if (P <= 0) return 0;
  if (P >= Length()) return Length();
  if (SystemCodePage() == CP_SHIFTJIS) {
    // Every byte that cannot lead ends a character: parse forward from the last such byte.
    Integer t = P - 1;
    while (t >= 0 && IsLeadByte(FBytes.ByteAt(t))) --t;
    Integer s = t + 1;
    while (s < P) {
      int n;
      CharAt(s, n);
      // Example: if bytes P-2 and P-1 can both lead and P-3 cannot, s starts at P-2; a two-byte
      // character there ends at P, not past it, so s becomes P and P is returned as a start.
      if (s + n > P) return s;
      s += n;
    }
    return P;
  }
  Integer s = P;
  // Back up over at most three bytes of the form 10xxxxxx to a possible lead byte; P is below
  // Length here, so reading byte P is in range.
  for (int back = 0; back < 3 && s > 0 && (FBytes.ByteAt(s) & 0xC0) == 0x80; ++back) --s;
  if (s == P) return P;
  int n;
  CharAt(s, n);
  // If the character decoded there does not reach past P, as with an invalid byte that is a
  // character of its own, P starts its own character.
  return s + n > P ? s : P;
}

Integer TMemoText::Snap(Integer P) const {
  P = std::clamp<Integer>(P, 0, Length());
  P = CharStart(P);
  // A place between CR and LF moves back before the CR.
  if (P > 0 && P < Length() && FBytes.At(P - 1) == '\r' && FBytes.At(P) == '\n') --P;
  return P;
}

Integer TMemoText::PrevChar(Integer P) const {
  if (P <= 0) return 0;
  if (P >= 2 && FBytes.At(P - 1) == '\n' && FBytes.At(P - 2) == '\r') return P - 2;
  return CharStart(P - 1);
}

int TMemoText::CharClass(Integer P) const {
  if (P >= Length()) return -1;
  int n;
  const char32_t c = CharAt(P, n);
  if (c == U'\r' || c == U'\n') return 1;
  if (c == U' ' || c == U'\t' || c == 0x3000) return 0;
  if (c < 0x80) return (std::isalnum(static_cast<int>(c)) || c == U'_') ? 2 : 3;
  if (c >= 0x3040 && c <= 0x309F) return 4;
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)) return 5;
  // The order of tests matters: 0x3000 was already taken as a blank, so this range gets only the
  // rest of it.
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F)) return 7;
  // Anything from 0x2E80 up not caught above is class 6; non-ASCII below it falls through to the
  // word class 2.
  if (c >= 0x2E80) return 6;
  return 2;
}

Integer TMemoText::WordRight(Integer P) const {
  const Integer len = Length();
  if (P >= len) return len;
  const int cls = CharClass(P);
  if (cls == 1) return NextChar(P);
  // Skip the run of P's class, then the blanks after it: in "foo  bar" from 0 the run ends at 3
  // and the blanks at 5, the next word's start.
  if (cls != 0)
    while (P < len && CharClass(P) == cls) P = NextChar(P);
  while (P < len && CharClass(P) == 0) P = NextChar(P);
  return P;
}

Integer TMemoText::WordLeft(Integer P) const {
  if (P <= 0) return 0;
  Integer q = PrevChar(P);
  while (q > 0 && CharClass(q) == 0) q = PrevChar(q);
  const int cls = CharClass(q);
  // A line break stops the move on itself; otherwise the loop backs to the start of the run, so
  // from the end of "foo  bar" the result is 5.
  if (cls == 1) return q;
  while (q > 0) {
    const Integer r = PrevChar(q);
    if (CharClass(r) != cls) break;
    q = r;
  }
  return q;
}

void TMemoText::WordAt(Integer P, Integer& Lo, Integer& Hi) const {
  const Integer len = Length();
  if (P >= len) {
    // Below a final line break there is no word: nothing is selected.
    if (len > 0 && CharClass(PrevChar(len)) == 1) {
      Lo = Hi = len;
      return;
    }
    // Past the end, the last character stands in for P.
    P = PrevChar(len);
  }
  Lo = P;
  Hi = P;
  const int cls = CharClass(P);
  if (cls < 0) return;
  if (cls == 1) {
    Hi = NextChar(P);
    return;
  }
  while (Lo > 0 && CharClass(PrevChar(Lo)) == cls) Lo = PrevChar(Lo);
  while (Hi < len && CharClass(Hi) == cls) Hi = NextChar(Hi);
  // A word takes the blanks after it, but a run of blanks takes nothing more.
  if (cls != 0)
    while (Hi < len && CharClass(Hi) == 0) Hi = NextChar(Hi);
}
