#pragma once
// The keyword window: whatever it holds becomes the keyword list of the main memo's rule 0.
#include "controls/Forms.h"
#include "memo/Memo.h"

class TForm2 : public TForm {
 public:
  explicit TForm2(TComponent* AOwner);
  ~TForm2() override;

  TMemo* Memo1 = nullptr;

  void Memo1Change(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // The main window's document went from code page From to To: the keywords become the same
  // words in To, and are handed over again.
  void CodePageChanged(int From, int To);

 private:
  // Hands the keyword lines to color rule 0 of the main window's memo.
  void HandOverKeywords();
};

// Builds the window's components in stored order, as the form loader does.
void LayoutForm2(TForm2& Form);

extern TForm2* Form2;
