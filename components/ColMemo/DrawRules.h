#pragma once
// The color memo's collection of coloring rules.
#include "rtl/Collections.h"

class TColorMemo;
class TColorRule;

class TDrawRules : public TCollection {
 public:
  explicit TDrawRules(TColorMemo* Memo);

  TColorRule* Items(int Index) const;
  TColorRule* Add();
  TColorMemo* OwnerMemo() const { return FOwnerMemo; }

  // Set: the next PrepareRules rebuilds every rule's tables.
  bool PrepareFlag = true;

  // Called before each paint. Rebuilds all tables when PrepareFlag is set; while
  // some rule has lines that happens every second paint, so lists edited in
  // place (a form file, a program) come into effect without their setters.
  void PrepareRules();

 private:
  TColorMemo* FOwnerMemo;
};
