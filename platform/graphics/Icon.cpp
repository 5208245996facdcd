/*
 * Implements the icon graphic as one QImage of fixed size. It is filled from ICO data through
 * ReadImage and written back through WriteImage, and Changed fires after each load or assignment.
 */
#include "graphics/Icon.h"

#include <QImage>

#include "rtl/Consts.h"

TIcon::TIcon() : FImage(std::make_unique<QImage>()) {}
TIcon::~TIcon() = default;
bool TIcon::Empty() const { return FImage->isNull(); }
Integer TIcon::Width() const { return FImage->width(); }
Integer TIcon::Height() const { return FImage->height(); }

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    *FImage = *i->FImage;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::SetWidth(Integer) { throw EInvalidGraphic(SChangeIconSize); }

void TIcon::SetHeight(Integer) { throw EInvalidGraphic(SChangeIconSize); }

void TIcon::LoadFromStream(TStream& Stream) {
  *FImage = ReadImage(Stream, "ICO", SInvalidIcon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Changed();
}

void TIcon::SaveToStream(TStream& Stream) { WriteImage(Stream, *FImage, "ICO"); }
