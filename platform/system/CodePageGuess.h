#pragma once
// Which code page a file's bytes are in, decided in the pass that reads them: valid UTF-8 with
// at least one multibyte character is UTF-8; bytes that are not valid UTF-8 but well-formed
// Shift-JIS (Windows-31J: ASCII, half-width kana, lead byte and trail byte pairs) are Shift-JIS;
// pure ASCII, or neither, take the default. Shift-JIS is looked at only once the bytes have
// stopped being UTF-8, so each byte is mostly looked at once.
#include <cstddef>
#include <string>

class TCodePageGuess {
 public:
  // Reads Text on from where the last call stopped. Text only grows between calls; a line
  // break made CR LF changes no answer, so the text as the reader makes it serves.
  void Read(const std::string& Text);
  // After the last piece: the code page of the whole of Text, or Default.
  int Finish(const std::string& Text, int Default);

  // The code page of Bytes at once.
  static int Of(const std::string& Bytes, int Default);

 private:
  void ReadSjis(const std::string& Text, bool AtEnd);

  bool FUtf8 = true;        // valid UTF-8 so far
  bool FMultibyte = false;  // a UTF-8 character of more than one byte was seen
  bool FSjis = true;        // well-formed Shift-JIS so far (looked at once FUtf8 is false)
  std::size_t FUtf8At = 0, FSjisAt = 0;  // where each look goes on: a character's start
};
