#pragma once
// The common dialogs: open, save, font, find; and the library's message dialog.
#include <memory>

#include "controls/Forms.h"
#include "graphics/Font.h"
#include "rtl/Classes.h"

class QDialog;

// Open and save dialogs. Filter is "name|patterns|name|patterns..." with patterns separated
// by ";"; FilterIndex counts from 1.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
  String Filter;
  Integer FilterIndex = 1;
  String InitialDir;
  String FileName;
  // Added to a name typed without an extension ("txt"; a leading "." is allowed).
  String DefaultExt;
  String Title;
  bool Ctl3D = true;
  // Shows the dialog modally; true with FileName set to the chosen full path when confirmed.
  virtual bool Execute();

 protected:
  virtual bool Saving() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool Saving() const override { return true; }
};

class TFontDialog : public TComponent {
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  Integer MinFontSize = 0;
  Integer MaxFontSize = 0;
  // fdEffects shows the effects (colour, underline, strike-out); empty: no effects section.
  unsigned Options = 0;
  bool Execute();

 private:
  std::unique_ptr<TFont> FFont;
};
constexpr unsigned fdEffects = 1u << 0;

enum TFindOption : unsigned {
  frDown = 1u << 0,
  frFindNext = 1u << 1,
  frHideMatchCase = 1u << 2,
  frHideWholeWord = 1u << 3,
  frHideUpDown = 1u << 4,
  frMatchCase = 1u << 5,
  frDisableMatchCase = 1u << 6,
  frDisableUpDown = 1u << 7,
  frDisableWholeWord = 1u << 8,
  frWholeWord = 1u << 9,
};
using TFindOptions = unsigned;

// A modeless find dialog; OnFind fires each time the user asks for the next match.
class TFindDialog : public TComponent {
 public:
  explicit TFindDialog(TComponent* AOwner);
  ~TFindDialog() override;
  // The find text is document text (bytes in the system code page).
  AnsiString FindText() const;
  void SetFindText(const AnsiString& Value);
  TFindOptions Options() const;
  void SetOptions(TFindOptions Value);
  // Opens the dialog, or brings it to the front when it is open already.
  bool Execute();
  void CloseDialog();
  bool Showing() const;
  TNotifyEvent OnFind;
  // Platform-internal.
  QDialog* Dialog() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// The library's message dialog: the standard caption of its type ("Error" ...).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3 };
using TMsgDlgButtons = unsigned;
constexpr int mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO;
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
