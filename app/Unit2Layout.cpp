// The keyword window's layout: components in stored order with their stored properties.
#include "Unit2.h"
#include "controls/EventGuard.h"

void LayoutForm2(TForm2& F) {
  // Set before any property is stored, as the form loader does; the Loaded calls at the end come
  // only once every component exists.
  F.ComponentState |= csLoading;
  F.Name = "Form2";
  F.SetVisible(false);
  F.SetCaption("keywords");
  F.SetBorderStyle(bsToolWindow);
  F.SetBorderIcons(biSystemMenu);
  F.SetFormStyle(fsStayOnTop);
  F.Position = poDefault;
  F.Font()->SetCharset(SHIFTJIS_CHARSET);
  F.Font()->SetColor(clWindowText);
  F.Font()->SetHeight(-12);
  F.Font()->SetName("ＭＳ Ｐゴシック");
  F.OnClose = [&F](TObject* S, TCloseAction& A) { F.FormClose(S, A); };

  F.Memo1 = new TMemo(&F);
  F.Memo1->Name = "Memo1";
  F.Memo1->SetParent(&F);
  F.Memo1->SetAlign(alClient);
  // Each edit of the keyword memo hands the keywords over to the main memo at once.
  F.Memo1->OnChange = [&F](TObject* S) { F.Memo1Change(S); };

  F.SetClientWidth(124);
  F.SetClientHeight(216);
  F.SetActiveControl(F.Memo1);

  // Each owned component gets Loaded before the form's own Loaded, and DoCreate runs last, inside
  // Guarded.
  for (int i = 0; i < F.ComponentCount(); ++i) F.Components(i)->Loaded();
  F.Loaded();
  Guarded([&F] { F.DoCreate(); });
}
