#include "Unit2.h"

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "Unit1.h"
#include "system/CodePage.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) { LayoutForm2(*this); }

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::HandOverKeywords() {
  if (!Form1 || !Form1->Memo1 || Form1->Memo1->ColorRules()->Count() == 0) return;
  // The lines as typed: the memo's own lines are display lines, cut again by its word wrap.
  TStringList typed;
  typed.SetText(Memo1->Text());
  Form1->Memo1->ColorRules()->Items(0)->SetKeywords(&typed);
  // Every line of the main memo may have gained or lost a mark.
  Form1->Memo1->Invalidate();
}

void TForm2::Memo1Change(TObject* Sender) { HandOverKeywords(); }

void TForm2::FormClose(TObject* Sender, TCloseAction& Action) { HandOverKeywords(); }

void TForm2::CodePageChanged(int From, int To) {
  Memo1->SetText(ConvertCodePage(Memo1->Text(), From, To));
  HandOverKeywords();
}
