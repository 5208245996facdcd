#pragma once
// TIniFile: a settings file with the semantics of the Windows profile functions. Every call
// reads or writes the file itself; nothing is cached. Section and key names match without
// regard to ASCII case; values are trimmed of surrounding blanks and at most 1023 bytes long.
#include "rtl/Classes.h"

class EIniFileException : public Exception { using Exception::Exception; };

class TIniFile : public TObject {
 public:
  explicit TIniFile(const String& FileName) : FFileName(FileName) {}

  const String& FileName() const { return FFileName; }

  // The value, or Default when the file, the section or the key is missing.
  String ReadString(const String& Section, const String& Ident, const String& Default) const;
  // Decimal with an optional sign; "$", "0x" or "0X" make it hexadecimal. Anything else,
  // or a missing value, gives Default.
  Integer ReadInteger(const String& Section, const String& Ident, Integer Default) const;
  bool ValueExists(const String& Section, const String& Ident) const;

  // Replaces the key's value in place, or adds the key at the end of its section, or adds the
  // section at the end of the file; the file is created when missing. All other content stays
  // byte for byte. Raises EIniFileException naming the file when it cannot be written.
  void WriteString(const String& Section, const String& Ident, const String& Value);
  void WriteInteger(const String& Section, const String& Ident, Integer Value);

 private:
  String FFileName;
};

// Text to an integer the way the library's StrToIntDef reads it.
Integer StrToIntDef(const String& S, Integer Default);
