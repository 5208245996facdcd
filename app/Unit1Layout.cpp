// The main window's layout: components in stored order with their stored properties.
#include <iterator>

#include "ColMemo/ColorRule.h"
#include "Unit1.h"
#include "controls/EventGuard.h"
#include "rtl/Streams.h"

namespace {

// Creates a menu item owned by the form, stores it in the form's field and appends it to Parent.
// It returns the item so that SetChecked or SetVisible can be chained onto it.
struct MenuBuilder {
  TForm1& Form;
  TMenuItem* Add(TMenuItem* Parent, TMenuItem*& Field, const char* Name, const char* Caption,
                 TShortCut Key = scNone, void (TForm1::*Handler)(TObject*) = nullptr) {
    Field = new TMenuItem(&Form);
    Field->Name = Name;
    Field->SetCaption(Caption);
    Field->SetShortCut(Key);
    // The handler captures the form, not the builder, because the builder is a local that is gone
    // once LayoutForm1 returns.
    TForm1* form = &Form;
    if (Handler) Field->OnClick = [form, Handler](TObject* Sender) { (form->*Handler)(Sender); };
    Parent->Add(Field);
    return Field;
  }
};

// Creates a component owned by the form, stores it in the form's field and names it after that
// field.
template <class T>
T* Make(TForm1& Form, T*& Field, const char* Name) {
  Field = new T(&Form);
  Field->Name = Name;
  return Field;
}

}  // namespace

void LayoutForm1(TForm1& F) {
  // The window is marked as loading while it is built; the Loaded calls at the end mirror what a
  // form loader does.
  F.ComponentState |= csLoading;
  F.Name = "Form1";
  F.SetCaption("Form1");
  F.SetBorderIcons(biSystemMenu | biMinimize | biHelp);
  F.Position = poDefault;
  F.AutoScroll = false;
  F.Scaled = false;
  // The form sees keys before Memo1 does, so FormKeyDown can sound every key.
  F.KeyPreview = true;
  F.Font()->SetCharset(SHIFTJIS_CHARSET);
  F.Font()->SetColor(clWindowText);
  F.Font()->SetHeight(-12);
  F.Font()->SetName("ＭＳ Ｐゴシック");
  // The handlers hold F by reference, and F owns every component that fires them.
  F.OnCreate = [&F](TObject* S) { F.FormCreate(S); };
  F.OnClose = [&F](TObject* S, TCloseAction& A) { F.FormClose(S, A); };
  F.OnCloseQuery = [&F](TObject* S, bool& C) { F.FormCloseQuery(S, C); };
  F.OnKeyDown = [&F](TObject* S, Word& K, TShiftState Sh) { F.FormKeyDown(S, K, Sh); };

  Make(F, F.StatusBar1, "StatusBar1");
  F.StatusBar1->SetParent(&F);
  F.StatusBar1->SetHeight(17);
  F.StatusBar1->SetAlign(alBottom);
  // One panel for the whole bar, which SetSimpleText and SetProgress in Unit1 write.
  F.StatusBar1->SetSimplePanel(true);

  Make(F, F.Memo1, "Memo1");
  F.Memo1->SetParent(&F);
  F.Memo1->SetAlign(alClient);
  F.Memo1->Font()->SetCharset(SHIFTJIS_CHARSET);
  F.Memo1->Font()->SetColor(clWindowText);
  F.Memo1->Font()->SetHeight(-16);
  F.Memo1->Font()->SetName("FixedSys");
  F.Memo1->SetScrollBars(ssVertical);
  F.Memo1->SetWantTabs(true);
  // Every edit reaches Memo1Change, which tells Recovery.
  F.Memo1->OnChange = [&F](TObject* S) { F.Memo1Change(S); };
  // Rule 0 marks the keywords of the keyword window, inside longer words too; rule 1 marks
  // tags over them. The lists are filled in place, as a form file does.
  TColorRule* words = F.Memo1->ColorRules()->Add();
  words->Keywords()->Add("");
  words->KeyDrawingType = dtKeyShow;
  words->PartWord = true;
  // The order of the two Adds fixes their indices 0 and 1, which N11Click switches together.
  TColorRule* tags = F.Memo1->ColorRules()->Add();
  tags->ZOrder = 1;
  tags->KeyBegEndLst()->Add("<;>");

  Make(F, F.Button1, "Button1");
  F.Button1->SetParent(&F);
  F.Button1->SetBounds(24, 40, 75, 25);
  F.Button1->SetCaption("Button1");
  // Both buttons start hidden, so their charset switches are not offered on screen.
  F.Button1->SetVisible(false);
  F.Button1->OnClick = [&F](TObject* S) { F.Button1Click(S); };

  Make(F, F.Button2, "Button2");
  F.Button2->SetParent(&F);
  F.Button2->SetBounds(24, 72, 75, 25);
  F.Button2->SetCaption("Button2");
  F.Button2->SetVisible(false);
  F.Button2->OnClick = [&F](TObject* S) { F.Button2Click(S); };

  // Minimizing and restoring are animated; no handlers.
  Make(F, F.AnimateWindow1, "AnimateWindow1");
  F.AnimateWindow1->SetParentComponent(&F);

  Make(F, F.MainMenu1, "MainMenu1");
  MenuBuilder m{F};
  TMenuItem* bar = F.MainMenu1->Items();
  // The bar's entries get no handler; they only hold their submenus.
  m.Add(bar, F.File2, "File2", "ﾌｧｲﾙ");
  m.Add(F.File2, F.N6, "N6", "しんき", scCtrl | 'N', &TForm1::N6Click);
  m.Add(F.File2, F.N1, "N1", "ひらく", scCtrl | 'O', &TForm1::N1Click);
  m.Add(F.File2, F.N2, "N2", "ほぞん", scCtrl | 'S', &TForm1::N2Click);
  m.Add(F.File2, F.N7, "N7", "なまえをつけてほぞん", scNone, &TForm1::N7Click);
  m.Add(F.File2, F.N10, "N10", "おわる", scCtrl | 'Q', &TForm1::N10Click);
  m.Add(bar, F.Edit1, "Edit1", "編集");
  m.Add(F.Edit1, F.N9, "N9", "やりなおし", scCtrl | 'Z', &TForm1::N9Click);
  m.Add(F.Edit1, F.N3, "N3", "カット", scCtrl | 'X', &TForm1::N3Click);
  m.Add(F.Edit1, F.N4, "N4", "コピー", scCtrl | 'C', &TForm1::N4Click);
  m.Add(F.Edit1, F.N5, "N5", "ペースト", scCtrl | 'V', &TForm1::N5Click);
  // A "-" caption with no handler draws a separator.
  m.Add(F.Edit1, F.N13, "N13", "-");
  m.Add(F.Edit1, F.SelectAll1, "SelectAll1", "すべて選択", scCtrl | 'A', &TForm1::SelectAll1Click);
  // Starts checked; N11Click flips the check and sets both colour rules' Enabled from it.
  m.Add(F.Edit1, F.N11, "N11", "マーク", scNone, &TForm1::N11Click)->SetChecked(true);
  m.Add(F.Edit1, F.N14, "N14", "フォント", scNone, &TForm1::N14Click);
  // The search entry holds Ctrl+F before its hidden find entry, so the key does nothing.
  m.Add(bar, F.N8, "N8", "けんさく", scCtrl | 'F');
  m.Add(F.N8, F.N15, "N15", "けんさく", scCtrl | 'F', &TForm1::N15Click)->SetVisible(false);
  m.Add(F.N8, F.N16, "N16", "マーク", scNone, &TForm1::N16Click);
  // The size menu is hidden along with its items. big1 is checked to match 12, the size that
  // big1Click sets and the fallback FormCreate reads.
  m.Add(bar, F.size2, "size2", "文字サイズ")->SetVisible(false);
  m.Add(F.size2, F.small1, "small1", "small", scNone, &TForm1::small1Click)->SetVisible(false);
  m.Add(F.size2, F.normal1, "normal1", "normal", scNone, &TForm1::normal1Click)->SetVisible(false);
  m.Add(F.size2, F.big1, "big1", "big", scNone, &TForm1::big1Click);
  F.big1->SetChecked(true);
  F.big1->SetDefault(true);
  F.big1->SetVisible(false);
  // This bar entry has no submenu, so clicking it runs N12Click, which keeps the full height in
  // N1's Tag.
  m.Add(bar, F.N12, "N12", "ウインドウシェード", scNone, &TForm1::N12Click);

  Make(F, F.OpenDialog1, "OpenDialog1");
  // Pairs of description and pattern, separated by "|"; the first pattern also admits .html files.
  F.OpenDialog1->Filter = "text file|*.txt;*.html|html file|*.html|all formats|*.*";
  F.OpenDialog1->Ctl3D = false;

  Make(F, F.SaveDialog1, "SaveDialog1");
  F.SaveDialog1->DefaultExt = ".txt";
  F.SaveDialog1->Filter = "text file|*.txt|html file|*.html|all formats|*.*";

  Make(F, F.FontDialog1, "FontDialog1");
  F.FontDialog1->Font()->SetCharset(SHIFTJIS_CHARSET);
  F.FontDialog1->Font()->SetColor(clWindowText);
  F.FontDialog1->Font()->SetHeight(-12);
  F.FontDialog1->Font()->SetName("ＭＳ Ｐゴシック");
  F.FontDialog1->MinFontSize = 0;
  F.FontDialog1->MaxFontSize = 0;
  F.FontDialog1->Options = 0;

  Make(F, F.FindDialog1, "FindDialog1");
  // Match case is on and cannot be turned off, which agrees with the byte compare in
  // FindOnCharBoundary.
  F.FindDialog1->SetOptions(frDown | frHideWholeWord | frMatchCase | frDisableMatchCase);
  F.FindDialog1->OnFind = [&F](TObject* S) { F.FindDialog1Find(S); };

  // Field is a reference to the form's own pointer, so Make fills the form's member.
  struct Face {
    TBmpMenu*& Field;
    const char* Name;
    const char* Title;
  };
  // The order must follow Form1PictureData: entry i reads picture stream i.
  const Face faces[] = {{F.BmpMenu1, "BmpMenu1", "けんさく "},
                        {F.BmpMenu2, "BmpMenu2", "編集  "},
                        {F.BmpMenu3, "BmpMenu3", "ウインドウシェード"},
                        {F.BmpMenu4, "BmpMenu4", "ﾌｧｲﾙ "},
                        {F.BmpMenu5, "BmpMenu5", ""}};
  for (std::size_t i = 0; i < std::size(faces); ++i) {
    TBmpMenu* b = Make(F, faces[i].Field, faces[i].Name);
    b->Font()->SetCharset(SHIFTJIS_CHARSET);
    b->Font()->SetColor(clWindowText);
    b->Font()->SetHeight(-12);
    b->Font()->SetName("ＭＳ Ｐゴシック");
    b->Font()->SetStyle(0);
    b->SetStrBmpOpt(sbBmpStr);
    b->SetTitle(faces[i].Title);
    b->SetIsBCopy(true);
    // The stored hex is turned back into bytes and read from a memory stream.
    TMemoryStream data(HexToBin(Form1PictureData[i]));
    b->Picture()->ReadData(data);
  }

  // References between components, then the size the layout was designed at. The bar's
  // entries have their bitmaps before the window lays the bar out.
  F.BmpMenu1->SetMenuItem(F.N8);
  F.BmpMenu2->SetMenuItem(F.Edit1);
  F.BmpMenu3->SetMenuItem(F.N12);
  F.BmpMenu4->SetMenuItem(F.File2);
  F.SetMenu(F.MainMenu1);
  // This is the designed client size; FormCreate then sets Width and Height from memo.ini.
  F.SetClientWidth(446);
  F.SetClientHeight(305);
  F.SetActiveControl(F.Memo1);

  // Called only after every component exists and all references are set, components first and the
  // form last.
  for (int i = 0; i < F.ComponentCount(); ++i) F.Components(i)->Loaded();
  F.Loaded();
  // DoCreate raises OnCreate, so FormCreate runs here, still inside TForm1's constructor. Form1 is
  // already set by then.
  Guarded([&F] { F.DoCreate(); });
}
