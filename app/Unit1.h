#pragma once
// The main window: the document in Memo1, its menu, the status bar and the file commands.
#include <memory>

#include "AnimWnd/AnimWnd.h"
#include "BmpMenu/BmpMenu.h"
#include "ColMemo/ColorMemo.h"
#include "controls/Buttons.h"
#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "controls/Menus.h"
#include "controls/StatusBar.h"
#include "memo/Memo.h"
#include "system/DocumentReader.h"
#include "system/FileIO.h"
#include "system/IniFiles.h"

class TRecovery;

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  TStatusBar* StatusBar1 = nullptr;
  TColorMemo* Memo1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem *File2 = nullptr, *N6 = nullptr, *N1 = nullptr, *N2 = nullptr, *N7 = nullptr, *N10 = nullptr;
  TMenuItem *Edit1 = nullptr, *N9 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr, *N13 = nullptr,
            *SelectAll1 = nullptr, *N11 = nullptr, *N14 = nullptr;
  TMenuItem *N8 = nullptr, *N15 = nullptr, *N16 = nullptr;
  TMenuItem *size2 = nullptr, *small1 = nullptr, *normal1 = nullptr, *big1 = nullptr;
  TMenuItem* N12 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  TFindDialog* FindDialog1 = nullptr;
  TAnimateWindow* AnimateWindow1 = nullptr;
  // Picture faces of the menu-bar entries; the fifth serves no item.
  TBmpMenu *BmpMenu1 = nullptr, *BmpMenu2 = nullptr, *BmpMenu3 = nullptr, *BmpMenu4 = nullptr, *BmpMenu5 = nullptr;
  // The settings file, from FormCreate until the window closes.
  TIniFile* MemoIni = nullptr;
  // The copy of unsaved text kept against a kill or a signal, from FormCreate on.
  std::unique_ptr<TRecovery> Recovery;

  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Every key press in the window sounds like a typewriter; the key goes on unchanged.
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // The memo's text changed: its recovery copy follows a moment later.
  void Memo1Change(TObject* Sender);
  // A signal to end (SIGTERM, SIGHUP, SIGINT): the unsaved text is kept in its recovery copy
  // and the window closes without the question.
  void EndOnSignal();
  // The display is gone and Qt ends the program at once: the copy of unsaved text is written
  // and left for the next start; the settings stay as they were.
  void EndOnLostDisplay();
  // File commands.
  void N6Click(TObject* Sender);
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void N10Click(TObject* Sender);
  // Edit, search and view commands.
  void N9Click(TObject* Sender);
  void N3Click(TObject* Sender);
  void N4Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void SelectAll1Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void N14Click(TObject* Sender);
  void N15Click(TObject* Sender);
  void N16Click(TObject* Sender);
  void FindDialog1Find(TObject* Sender);
  void small1Click(TObject* Sender);
  void normal1Click(TObject* Sender);
  void big1Click(TObject* Sender);
  void N12Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);

  // Replaces the memo's text by the file's text (CR LF breaks, up to the first NUL);
  // a text equal to the memo's changes nothing. Says where backups of the file are, if
  // a failed save left any. The file is read on a thread of its own, the status bar showing
  // how far while it takes long, and its text comes in once the window has been painted;
  // then Then runs. Escape stops the read and leaves the document as it was; so does another
  // read. A file that cannot be read is reported then, in an error box.
  void ReadFile(const String& Path, std::function<void()> Then = {});
  // A file is being read.
  bool Reading() const { return FReading != nullptr; }
  void CancelReading();
  void WriteFile(const String& Path);

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  void WMDropFiles(TMessage& Message);
  // Asks before unsaved edits are given up; true when the user agrees (or there are none).
  bool ConfirmDiscard();
  // Asks before the file at Path is overwritten when another program changed it since it
  // was read or saved here; true when the save may go on.
  bool ConfirmOverwriteChanged(const String& Path);

  // The document's file as it was read or last saved; none without a file.
  std::optional<TFileStamp> FFileStamp;
  bool FEndingOnSignal = false;

  // The document's code page changed: what holds document bytes outside the memo follows,
  // and the status bar's right end names it.
  void CodePageChanged(int From, int To);
  bool FHearsCodePage = false;

  // The read under way, and what follows once its text is in.
  void ReadingProgressed();
  void ReadingDone();
  void EndReading();
  // The reading's progress (or bytes) in the status bar, and a key that was not taken.
  void ShowReadingStatus();
  std::unique_ptr<TDocumentReader> FReading;
  std::function<void()> FAfterReading;
  // Counts the reads begun: the end of a read that another has replaced is not heard.
  unsigned FReadingNumber = 0;
  bool FReadOnlyBeforeReading = false;
  bool FKeyNotTakenWhileReading = false, FReadingShown = false;
};

// Builds the window's components in stored order, as the form loader does.
void LayoutForm1(TForm1& Form);
// The stored picture streams of BmpMenu1 to BmpMenu5, in hex as the layout keeps them.
extern const char* const Form1PictureData[5];

extern TForm1* Form1;

// The caption of a document without a file.
inline constexpr const char* UntitledCaption = "Untitled.txt";
