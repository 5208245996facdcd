/*
 * Declares the font description a canvas draws with: face name, height, charset, colour, style
 * bits and pitch, each setter raising OnChange only when the stored value differs.
 */
#pragma once
// TFont: a font description. Height < 0 is the character height in pixels; Size is points at 96 dpi.
#include "rtl/Classes.h"

constexpr Byte ANSI_CHARSET = 0;
constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte SHIFTJIS_CHARSET = 128;

// Styles combine by OR into a TFontStyles value; zero is the plain style.
enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = unsigned;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont : public TPersistent {
 public:
  TFont();
  void Assign(TPersistent* Source) override;

  String Name() const { return FName; }
  void SetName(const String& Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer Size() const;  // points at 96 pixels per inch
  void SetSize(Integer Value);
  Byte Charset() const { return FCharset; }
  void SetCharset(Byte Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);

  // Called with the font itself after a setter changes a value, and after every Assign from
  // another font, even one with equal values.
  TNotifyEvent OnChange;

 private:
  void Changed();
  String FName = "MS Sans Serif";
  // A cell height of 11 pixels; Size reports it as 8 points (11 × 72 / 96 = 8.25, rounded), and
  // SetSize(8) gives back -11.
  Integer FHeight = -11;
  Byte FCharset = DEFAULT_CHARSET;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  TFontPitch FPitch = fpDefault;
};
