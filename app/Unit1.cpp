#include "Unit1.h"

#include "ColMemo/ColorRule.h"
#include "DocumentFile.h"
#include "Recovery.h"
#include "SettingsPlace.h"
#include "Unit2.h"
#include "controls/EventGuard.h"
#include "controls/ShellApi.h"
#include "rtl/Consts.h"
#include "rtl/Rounding.h"
#include "system/CodePage.h"
#include "system/FileIO.h"
#include "system/Folders.h"
#include "system/MMSystem.h"
#include "system/SafeSave.h"

TForm1* Form1 = nullptr;

namespace {
const char* const kNotSaved = "保存がまだですよ?";
const char* const kOverwrite = "上書きしてもいいですか?";
const char* const kConfirmCaption = "かくにん";

// A read file that holds a NUL byte: the text ends there, and so would the saved file.
String NulInTextMessage(const String& Path, std::size_t Offset) {
  return "ファイル \"" + Path + "\" の先頭から " + std::to_string(Offset) +
         " バイトの位置に NUL 文字 (0x00) があります。\nテキストはその手前で終わります。"
         "保存すると、その手前までの部分だけが書き込まれます。";
}
// The memo's text is Text. Compared piece by piece: a large document is not copied for it.
bool MemoHolds(const TMemo& Memo, const AnsiString& Text) {
  if (static_cast<Integer>(Text.size()) != Memo.GetTextLen()) return false;
  constexpr Integer kPiece = 1 << 16;
  char piece[kPiece];
  for (Integer at = 0; at < Memo.GetTextLen(); at += kPiece) {
    const Integer n = std::min(kPiece, Memo.GetTextLen() - at);
    Memo.GetTextRange(piece, at, n);
    if (Text.compare(static_cast<std::size_t>(at), static_cast<std::size_t>(n), piece, static_cast<std::size_t>(n)) != 0)
      return false;
  }
  return true;
}

constexpr Integer kShadeHeight = 40;

// The dialogs' folder for a file: none for a bare name, which leaves the dialog its own.
String DialogFolderOf(const String& Path) { return Path.find('/') == String::npos ? String() : FolderOfPath(Path); }

// The 1-based byte position of the first occurrence of Needle that starts on a character
// boundary, or 0.
Integer FindOnCharBoundary(const AnsiString& Text, const AnsiString& Needle) {
  if (Needle.empty() || Text.size() < Needle.size()) return 0;
  for (std::size_t i = 0; i + Needle.size() <= Text.size();) {
    if (Text.compare(i, Needle.size(), Needle) == 0) return static_cast<Integer>(i + 1);
    i += static_cast<std::size_t>(CharLength(Text.data() + i, Text.size() - i));
  }
  return 0;
}
}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  // Known by its name from the start: a signal during the start's question reaches it.
  if (!Form1) Form1 = this;
  LayoutForm1(*this);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  if (FHearsCodePage) SetCodePageChangedHandler({});
  delete MemoIni;
}

// ---- start and end -----------------------------------------------------------------------

void TForm1::FormCreate(TObject* Sender) {
  SetCaption(UntitledCaption);
  // The sound device opens right after the first paint, so that the first key is heard at
  // once: its libraries load on the player's thread then, not while the window is being made.
  AfterFirstPaint([] { PrepareSounds({"TAP", "SPACE", "RETURN", "CHIME"}); });
  Recovery = std::make_unique<TRecovery>(Memo1, [this] { return Caption() == UntitledCaption ? String() : Caption(); });
  DragAcceptFiles(this, TRUE);
  StatusBar1->SetSimpleText("ready");
  SetCodePageChangedHandler([this](int From, int To) { CodePageChanged(From, To); });
  FHearsCodePage = true;
  StatusBar1->SetSideText(CodePageName(SystemCodePage()));
  MemoIni = new TIniFile(SettingsPathFor(Application->ExeName()));
  SetWidth(MemoIni->ReadInteger("data", "width", Round(Screen->Width() * 0.7)));
  SetHeight(MemoIni->ReadInteger("data", "height", Round(Screen->Height() * 0.5)));
  Memo1->Font()->SetName(MemoIni->ReadString("data", "fontname", "FixedSys"));
  Memo1->Font()->SetSize(MemoIni->ReadInteger("data", "fontsize", 12));
  // The window is seen first: the file is read meanwhile and its text follows the first paint;
  // a recovery copy of it is offered once that text is in. Asked last, once the settings are
  // in: a signal during the question closes the window as the user would.
  if (const String arg = ParamStr(1); !arg.empty())
    ReadFile(arg, [this, arg] {
      SetCaption(arg);
      OpenDialog1->InitialDir = DialogFolderOf(arg);
      SaveDialog1->InitialDir = DialogFolderOf(arg);
      Recovery->Offer();
    });
  else
    Guarded([this] { Recovery->Offer(); });
}

void TForm1::FormCloseQuery(TObject* Sender, bool& CanClose) {
  // A signal while the question is up ends the program all the same.
  CanClose = FEndingOnSignal || ConfirmDiscard() || FEndingOnSignal;
}

void TForm1::FormClose(TObject* Sender, TCloseAction& Action) {
  CancelReading();
  if (Recovery) Recovery->WindowClosed();
  if (!MemoIni) return;
  try {
    // The config folder is made on the first close; if it cannot be, the write says so.
    ForceDirectories(FolderOfPath(MemoIni->FileName()));
    MemoIni->WriteInteger("data", "width", Width());
    MemoIni->WriteInteger("data", "height", Height());
    MemoIni->WriteString("data", "fontname", Memo1->Font()->Name());
    MemoIni->WriteInteger("data", "fontsize", Memo1->Font()->Size());
  } catch (const Exception& e) {
    // Settings that cannot be stored must not keep the user from closing the window.
    Application->ShowException(e);
  }
  delete MemoIni;
  MemoIni = nullptr;
}

void TForm1::EndOnSignal() {
  if (FEndingOnSignal) return;
  FEndingOnSignal = true;
  if (Recovery) Recovery->Flush();
  // Closes the window unless a close is waiting for its question; Terminate answers that
  // question, and the close goes on.
  Close();
  Application->Terminate();
}

void TForm1::EndOnLostDisplay() {
  if (!Recovery) return;
  Recovery->Flush();
  // Its lock file goes with it: the copy is an ended program's.
  Recovery.reset();
}

void TForm1::Memo1Change(TObject* Sender) {
  if (Recovery) Recovery->Changed();
}

// ---- typing sounds ------------------------------------------------------------------------

void TForm1::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  const char* sound;
  switch (Key) {
    case VK_RETURN: sound = "RETURN"; break;
    case VK_SPACE: sound = "SPACE"; break;
    case VK_KANJI: sound = "CHIME"; break;
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_DBE_HIRAGANA: return;
    default: sound = "TAP"; break;
  }
  PlaySound(sound, nullptr, SND_RESOURCE | SND_ASYNC);
  if (!Reading()) return;
  if (Key == VK_ESCAPE) {
    CancelReading();
  } else if (!(Shift & (ssCtrl | ssAlt)) && Key != VK_SHIFT &&
             (Key == VK_SPACE || Key == VK_RETURN || Key == VK_BACK || Key == VK_DELETE || Key == VK_TAB ||
              Key == VK_PROCESSKEY || (Key >= '0' && Key <= 'Z') || (Key >= 0x60 && Key <= 0x6F) ||
              (Key >= 0xBA && Key <= 0xE2))) {
    // The memo is read-only until the text is in: the key is said to be lost, not lost unsaid.
    FKeyNotTakenWhileReading = true;
    ShowReadingStatus();
  }
}

// ---- the document's file ---------------------------------------------------------------------

void TForm1::ReadFile(const String& Path, std::function<void()> Then) {
  CancelReading();
  const unsigned number = ++FReadingNumber;
  FAfterReading = std::move(Then);
  FReadOnlyBeforeReading = Memo1->ReadOnly();
  // Nothing typed meanwhile could be kept: the text read replaces it.
  Memo1->SetReadOnly(true);
  FKeyNotTakenWhileReading = false;
  FReading = std::make_unique<TDocumentReader>(Path, [this] { ReadingDone(); }, [this] { ReadingProgressed(); });
  // Not before the window is on the screen: the start-up has the machine to itself.
  AfterFirstPaint([this, number] {
    if (number == FReadingNumber && FReading) FReading->Start();
  });
}

void TForm1::ReadingProgressed() {
  // Shown only while there is more to come: a small file comes in without a flicker.
  if (FReading && (!FReading->SizeKnown() || FReading->Progress() < 1.0)) ShowReadingStatus();
}

void TForm1::ShowReadingStatus() {
  if (!FReading) return;
  const bool known = FReading->SizeKnown();
  StatusBar1->SetSimpleText(ReadingStatus(known ? UINT64_MAX : FReading->BytesRead(), FKeyNotTakenWhileReading));
  // Without a size there is no share to show, only the bytes.
  StatusBar1->SetProgress(known ? static_cast<Integer>(FReading->Progress() * 100) : -1);
  FReadingShown = true;
}

void TForm1::EndReading() {
  FReading.reset();
  FAfterReading = nullptr;
  Memo1->SetReadOnly(FReadOnlyBeforeReading);
  if (FReadingShown) {
    FReadingShown = false;
    StatusBar1->SetProgress(-1);
    StatusBar1->SetSimpleText("ready");
  }
}

void TForm1::CancelReading() {
  if (FReading) EndReading();
}

void TForm1::ReadingDone() {
  const std::unique_ptr<TDocumentReader> reader = std::move(FReading);
  const std::function<void()> then = std::move(FAfterReading);
  EndReading();
  try {
    TDocumentRead& read = reader->Result();
    FFileStamp = read.Stamp;
    if (read.Changed) MessageDlg(ChangedWhileReadMessage(reader->Path), mtWarning, mbOK, 0);
    if (read.Cut) MessageDlg(CutReadMessage(reader->Path, SystemFileCap), mtInformation, mbOK, 0);
    if (read.NulAt != AnsiString::npos) MessageDlg(NulInTextMessage(reader->Path, read.NulAt), mtWarning, mbOK, 0);
    if (const std::vector<String> backups = BackupsOf(reader->Path); !backups.empty())
      MessageDlg(SBackupsLeft(backups), mtInformation, mbOK, 0);
    AnsiString& text = read.Text;
    // The same bytes in another code page are another text.
    const bool otherCodePage = read.CodePage != SystemCodePage();
    if (otherCodePage || !MemoHolds(*Memo1, text)) {
      if (read.NulAt != AnsiString::npos) text.resize(text.find('\0'));
      if (otherCodePage) {
        SetSystemCodePage(read.CodePage);
        // Bytes the memo holds already are laid out anew only when they come in again.
        if (MemoHolds(*Memo1, text)) Memo1->SetText(AnsiString());
      }
      // The memo keeps these bytes: a large file is not held twice.
      Memo1->SetText(std::move(text));
      Memo1->SetModified(false);
    }
    if (Recovery) Recovery->Read(reader->Path, read);
    if (then) then();
  } catch (...) {
    HandleEventException();
  }
}

void TForm1::WriteFile(const String& Path) {
  FFileStamp = WriteDocumentFile(Path, Memo1->Text());
  if (Recovery) Recovery->Saved(Path, *FFileStamp);
}

bool TForm1::ConfirmDiscard() {
  if (!Memo1->Modified()) return true;
  return Application->MessageBox(kNotSaved, kConfirmCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool TForm1::ConfirmOverwriteChanged(const String& Path) {
  if (!FFileStamp) return true;
  // A file removed meanwhile is simply written again.
  const std::optional<TFileStamp> now = FileStampOf(Path);
  if (!now || *now == *FFileStamp) return true;
  return Application->MessageBox(SFileChangedOnDisk(Path), kConfirmCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TForm1::N6Click(TObject* Sender) {
  if (!ConfirmDiscard()) return;
  CancelReading();
  Memo1->SetText("");
  Memo1->SetModified(false);
  SetSystemCodePage(DefaultCodePage());
  SetCaption(UntitledCaption);
  FFileStamp.reset();
}

void TForm1::N1Click(TObject* Sender) {
  if (!ConfirmDiscard()) return;
  if (!OpenDialog1->Execute()) return;
  ReadFile(OpenDialog1->FileName, [this, path = OpenDialog1->FileName] {
    SetCaption(path);
    Recovery->Offer();
  });
}

void TForm1::N2Click(TObject* Sender) {
  if (Caption() == UntitledCaption) {
    N7->Click();
    return;
  }
  if (!ConfirmOverwriteChanged(Caption())) return;
  WriteFile(Caption());
  Memo1->SetModified(false);
}

void TForm1::N7Click(TObject* Sender) {
  SaveDialog1->FileName = Caption();
  if (!SaveDialog1->Execute()) return;
  const String path = SaveDialog1->FileName;
  if (FileExists(path) &&
      Application->MessageBox(kOverwrite, kConfirmCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  WriteFile(path);
  SetCaption(path);
  Memo1->SetModified(false);
}

void TForm1::N10Click(TObject* Sender) { Close(); }

void TForm1::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_DROPFILES) {
    WMDropFiles(Message);
    return;
  }
  TForm::Dispatch(Message);
}

void TForm1::WMDropFiles(TMessage& Message) {
  auto drop = reinterpret_cast<HDROP>(Message.WParam);
  // The whole path, however long: a cut path would open (and later save to) another file.
  const String path = DragQueryFileName(drop, 0);
  DragFinish(drop);
  if (path.empty() || !ConfirmDiscard()) return;
  ReadFile(path, [this, path] {
    SetCaption(path);
    SaveDialog1->InitialDir = DialogFolderOf(path);
    Recovery->Offer();
  });
}

void TForm1::CodePageChanged(int From, int To) {
  // The keywords are document text too: the same words, in the document's code page.
  if (Form2) Form2->CodePageChanged(From, To);
  StatusBar1->SetSideText(CodePageName(To));
}

// ---- edit, search and view -------------------------------------------------------------------

void TForm1::N9Click(TObject* Sender) {
  if (Memo1->Perform(EM_CANUNDO, 0, 0) == 1) Memo1->Perform(WM_UNDO, 0, 0);
}

void TForm1::N3Click(TObject* Sender) { Memo1->Perform(WM_CUT, 0, 0); }
void TForm1::N4Click(TObject* Sender) { Memo1->Perform(WM_COPY, 0, 0); }
void TForm1::N5Click(TObject* Sender) { Memo1->Perform(WM_PASTE, 0, 0); }
void TForm1::SelectAll1Click(TObject* Sender) { Memo1->Perform(EM_SETSEL, 0, -1); }

void TForm1::N14Click(TObject* Sender) {
  FontDialog1->SetFont(Memo1->Font());
  if (FontDialog1->Execute()) Memo1->SetFont(FontDialog1->Font());
  Memo1->SetEnabled(false);
  Memo1->SetEnabled(true);
}

void TForm1::N15Click(TObject* Sender) { FindDialog1->Execute(); }

// ---- marking -----------------------------------------------------------------------------

void TForm1::N11Click(TObject* Sender) {
  N11->SetChecked(!N11->Checked());
  Memo1->ColorRules()->Items(0)->Enabled = N11->Checked();
  Memo1->ColorRules()->Items(1)->Enabled = N11->Checked();
  // The whole memo at once: lines painted only later would keep the old colours meanwhile.
  Memo1->Invalidate();
}

void TForm1::N16Click(TObject* Sender) {
  if (Form2) Form2->Show();
}

void TForm1::FindDialog1Find(TObject* Sender) {
  SetFocus();
  const AnsiString needle = FindDialog1->FindText();
  const Integer pos = FindOnCharBoundary(Memo1->Text(), needle);
  if (pos == 0) {
    MessageDlg("Could not find \"" + CodePageToUtf8(needle) + "\" in Memo1.", mtError, mbOK, 0);
    return;
  }
  Memo1->SetSelStart(pos - 1);
  Memo1->SetSelLength(static_cast<Integer>(needle.size()));
  Memo1->Perform(EM_SCROLLCARET, 0, 0);
}

void TForm1::small1Click(TObject* Sender) {
  Memo1->Font()->SetSize(9);
  big1->SetChecked(false);
  small1->SetChecked(true);
  normal1->SetChecked(false);
}

void TForm1::normal1Click(TObject* Sender) {
  Memo1->Font()->SetSize(10);
  big1->SetChecked(false);
  small1->SetChecked(false);
  normal1->SetChecked(true);
}

void TForm1::big1Click(TObject* Sender) {
  Memo1->Font()->SetSize(12);
  Repaint();
  big1->SetChecked(true);
  small1->SetChecked(false);
  normal1->SetChecked(false);
}

void TForm1::N12Click(TObject* Sender) {
  Tag = 1 - Tag;
  if (Tag == 1) {
    N1->Tag = Height();
    SetHeight(kShadeHeight);
  } else {
    SetHeight(static_cast<Integer>(N1->Tag));
  }
}

void TForm1::Button1Click(TObject* Sender) { Memo1->Font()->SetCharset(SHIFTJIS_CHARSET); }
void TForm1::Button2Click(TObject* Sender) { Memo1->Font()->SetCharset(ANSI_CHARSET); }
