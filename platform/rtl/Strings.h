#pragma once
// TStrings and TStringList: lists of document-text lines (bytes in the system code page).
#include <string>
#include <vector>

#include "rtl/Classes.h"

class TStrings : public TPersistent {
 public:
  virtual int Count() const = 0;
  virtual AnsiString Get(int Index) const = 0;
  virtual void Put(int Index, const AnsiString& S);
  virtual void Insert(int Index, const AnsiString& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  AnsiString Strings(int Index) const { return Get(Index); }
  AnsiString operator[](int Index) const { return Get(Index); }
  int Add(const AnsiString& S);
  void AddStrings(const TStrings* Strings);
  int IndexOf(const AnsiString& S) const;
  bool Equals(const TStrings* Strings) const;

  // Every line followed by CR LF.
  virtual AnsiString Text() const;
  // Splits at CR LF, lone CR and lone LF; a final line break adds no empty line.
  virtual void SetText(const AnsiString& Value);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Copies the lines of another TStrings.
  void Assign(TPersistent* Source) override;

 protected:
  // Called when the first BeginUpdate starts and the last EndUpdate ends a batch.
  virtual void SetUpdateState(bool Updating) {}

 private:
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  int Count() const override { return static_cast<int>(FList.size()); }
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString& S) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;

  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  void Changing();
  void Changed();
  void CheckIndex(int Index, int Limit) const;
  std::vector<AnsiString> FList;
};
