/*
 * Implements TPicture, the single owner of one graphic. Assign, SetGraphic, LoadFromFile, Bitmap
 * and ReadData all build a new graphic and hand it to Replace. Replace installs it, forwards its
 * change notices, and fires the picture's own Changed.
 */
#include "graphics/Picture.h"

#include <QFileInfo>

#include "graphics/Bitmap.h"
#include "graphics/Icon.h"
#include "graphics/QtBridge.h"
#include "rtl/Consts.h"

std::unique_ptr<TGraphic> CreateGraphic(const String& ClassName) {
  if (ClassName == "TBitmap") return std::make_unique<TBitmap>();
  if (ClassName == "TIcon") return std::make_unique<TIcon>();
  return nullptr;
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Replace(std::unique_ptr<TGraphic> Graphic) {
  FGraphic = std::move(Graphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Replace(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> copy = CreateGraphic(Value->ClassName());
  // An unknown graphic class throws before FGraphic is touched.
  if (!copy) throw EConvertError(SAssignError(Value->ClassName(), "TPicture"));
  copy->Assign(Value);
  Replace(std::move(copy));
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    if (picture != this) SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(Source);
  }
}

TBitmap* TPicture::Bitmap() {
  auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get());
  if (!bitmap) {
    Replace(std::make_unique<TBitmap>());
    bitmap = static_cast<TBitmap*>(FGraphic.get());
  }
  return bitmap;
}

void TPicture::LoadFromFile(const String& Path) {
  const QString ext = QFileInfo(ToQString(Path)).suffix().toLower();
  // Any suffix other than "ico", in any case, loads as a bitmap.
  std::unique_ptr<TGraphic> graphic = ext == "ico" ? CreateGraphic("TIcon") : CreateGraphic("TBitmap");
  graphic->LoadFromFile(Path);
  Replace(std::move(graphic));
}

void TPicture::ReadData(TStream& Stream) {
  std::uint8_t length = 0;
  Stream.ReadBuffer(&length, 1);
  // The name is one length byte then that many bytes, so it holds at most 255 characters.
  std::string name(length, '\0');
  Stream.ReadBuffer(name.data(), length);
  if (name.empty()) {
    Replace(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> graphic = CreateGraphic(name);
  if (!graphic) throw EReadError(SClassNotFound(name));
  graphic->ReadData(Stream);
  Replace(std::move(graphic));
}

void TPicture::WriteData(TStream& Stream) {
  const std::string name = FGraphic ? FGraphic->ClassName() : std::string();
  const auto length = static_cast<std::uint8_t>(name.size());
  Stream.WriteBuffer(&length, 1);
  Stream.WriteBuffer(name.data(), length);
  if (FGraphic) FGraphic->WriteData(Stream);
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}
