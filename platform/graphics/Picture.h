#pragma once
// TPicture: holds one graphic and reads it from a form's stored data.
#include <memory>

#include "graphics/Graphic.h"

class TBitmap;

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  // From a TPicture, a TGraphic or nullptr (which empties the picture).
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // The picture's graphic becomes a copy of Value (nullptr: none).
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap; a picture without one gets an empty bitmap.
  TBitmap* Bitmap();
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // A .bmp or .ico file, by its extension.
  void LoadFromFile(const String& Path);

  // The picture as a form stores it: the graphic's class name as a length-prefixed string,
  // then the graphic's data. An empty name means no graphic; an unknown one raises EReadError.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  // Fires when the graphic is replaced or changes.
  TNotifyEvent OnChange;

 private:
  void Replace(std::unique_ptr<TGraphic> Graphic);
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};

// The graphic class of a stored name ("TBitmap", "TIcon"), new; nullptr for an unknown name.
std::unique_ptr<TGraphic> CreateGraphic(const String& ClassName);
