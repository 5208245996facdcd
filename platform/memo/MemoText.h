#pragma once
// The memo's bytes and the steps between its characters in the system code page: a CR LF pair
// is one character, an invalid byte is a character of its own, and words are runs of one
// class of character. Platform-internal; no Qt.
#include "memo/MemoBuffer.h"

class TMemoText {
 public:
  const TMemoBuffer& Bytes() const { return FBytes; }
  Integer Length() const { return FBytes.Length(); }
  AnsiString Substr(Integer Pos, Integer Count) const { return FBytes.Substr(Pos, Count); }

  // The character at P and its length in bytes.
  char32_t CharAt(Integer P, int& N) const;
  Integer NextChar(Integer P) const;
  Integer PrevChar(Integer P) const;
  // The start of the character that holds byte P.
  Integer CharStart(Integer P) const;
  // P as a place the caret can stand: in the text, on a character's start, not inside CR LF.
  Integer Snap(Integer P) const;
  // -1 past the end, 0 blank, 1 line break, 2 word, 3 ASCII punctuation, 4 hiragana,
  // 5 katakana, 6 kanji and other wide letters, 7 wide punctuation.
  int CharClass(Integer P) const;
  Integer WordLeft(Integer P) const;
  Integer WordRight(Integer P) const;
  // The word a double click at P selects, with the blanks after it.
  void WordAt(Integer P, Integer& Lo, Integer& Hi) const;

 protected:
  TMemoBuffer FBytes;
};
