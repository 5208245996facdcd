#pragma once
// The memo's display lines as a string list: reading one, and editing one as a selection
// replaced. Platform-internal.
#include "memo/MemoPane.h"
#include "rtl/Strings.h"

class TMemoLines : public TStrings {
 public:
  explicit TMemoLines(TMemoPane& Pane) : FPane(Pane) {}
  int Count() const override;
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString& S) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  AnsiString Text() const override;
  void SetText(const AnsiString& Value) override;
  void Assign(TPersistent* Source) override;

 private:
  TMemoPane& FPane;
};
