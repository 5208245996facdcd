#pragma once
// Streams of bytes: TStream and the in-memory TMemoryStream that form data is read from.
#include <string>

#include "rtl/Classes.h"

class TStream : public TObject {
 public:
  // Reads up to Count bytes into Buffer; returns how many were read.
  virtual Integer Read(void* Buffer, Integer Count) = 0;
  virtual Integer Write(const void* Buffer, Integer Count) = 0;
  virtual Integer Position() const = 0;
  virtual void SetPosition(Integer Value) = 0;
  virtual Integer Size() const = 0;

  // Reads exactly Count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* Buffer, Integer Count);
  void WriteBuffer(const void* Buffer, Integer Count);
};

// Bytes from hexadecimal text, two digits a byte, as form files keep binary data; raises
// EReadError for text that is not.
std::string HexToBin(const std::string& Hex);

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string Bytes) : FBytes(std::move(Bytes)) {}
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Integer Position() const override { return FPosition; }
  void SetPosition(Integer Value) override;
  Integer Size() const override { return static_cast<Integer>(FBytes.size()); }
  const std::string& Bytes() const { return FBytes; }

 private:
  std::string FBytes;
  Integer FPosition = 0;
};
