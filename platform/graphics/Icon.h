#pragma once
// TIcon: an icon, read through Qt's ICO reader; it cannot be resized.
#include <memory>

#include "graphics/Graphic.h"

class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override;
  Integer Width() const override;
  Integer Height() const override;
  void SetWidth(Integer Value) override;
  void SetHeight(Integer Value) override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  const QImage& Image() const override { return *FImage; }

 private:
  std::unique_ptr<QImage> FImage;
};
