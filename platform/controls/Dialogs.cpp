/*
 * Builds the common dialogs on Qt's own non-native widgets, parented to the active window or the
 * visible main form. The open, save and font dialogs run modally inside Execute and copy their
 * results back into the component's fields. The find dialog is created on its first Execute and
 * stays modeless. Until its widgets exist, its text and options live in Impl; after that, the
 * widgets hold them. MessageDlg maps buttons and dialog type onto MB_ flags for
 * Application->MessageBox.
 */
#include "controls/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QVBoxLayout>

#include "controls/EventGuard.h"
#include "graphics/QtBridge.h"
#include "rtl/Consts.h"
#include "system/CodePage.h"

namespace {

// The main form serves only while its window is visible; null leaves the dialog a top-level window
// with no parent.
QWidget* DialogParent() {
  if (QWidget* w = QApplication::activeWindow()) return w;
  if (TForm* f = Application->MainForm(); f && f->TopWindow()->isVisible()) return f->TopWindow();
  return nullptr;
}

// "text file|*.txt;*.html|all|*.*" as Qt name filters: "text file (*.txt *.html)", ...
QStringList NameFilters(const String& Filter) {
  QStringList parts = ToQString(Filter).split(QLatin1Char('|'));
  QStringList filters;
  // Pieces are taken in pairs: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All
  // (*.*)". A trailing name with no patterns is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

// Qt's file model writes its dates in the system's locale ("17 Dec 2026" under C); the
// interface is Japanese whatever the locale, so they are written in the default one.
class TLocalDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& Index, int Role) const override {
    // Column 3 of QFileSystemModel is the modification date; every other cell passes through
    // unchanged.
    if (Role == Qt::DisplayRole && Index.column() == 3)
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
        return QLocale().toString(files->lastModified(mapToSource(Index)), QLocale::ShortFormat);
    return QIdentityProxyModel::data(Index, Role);
  }
};

// The find text is document text in the system code page.
QString ToUnicode(const AnsiString& Bytes) { return CodePageToQString(Bytes); }
AnsiString FromUnicode(const QString& Text) { return QStringToCodePage(Text); }

}  // namespace

bool TOpenDialog::Execute() {
  QFileDialog dialog(DialogParent());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Asking before a file is replaced is the program's own business.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // Saving accepts a name that does not exist yet; opening requires an existing file.
  dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Saving() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  // The proxy is a child of the dialog and is deleted with it.
  dialog.setProxyModel(new TLocalDates(&dialog));
  if (!Title.empty()) dialog.setWindowTitle(ToQString(Title));
  const QStringList filters = NameFilters(Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex is clamped into range: with two filters, 0 selects the first and 5 the second.
    dialog.selectNameFilter(filters.value(std::clamp(FilterIndex, 1, static_cast<int>(filters.size())) - 1));
  }
  String ext = DefaultExt;
  // ".txt" and "txt" both give the suffix "txt".
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  if (!ext.empty()) dialog.setDefaultSuffix(ToQString(ext));
  const QFileInfo proposed(ToQString(FileName));
  // A proposed name with a folder opens there; otherwise the initial folder, then the current one.
  if (!FileName.empty() && proposed.path() != QStringLiteral(".") && proposed.dir().exists())
    dialog.setDirectory(proposed.absolutePath());
  else if (!InitialDir.empty())
    dialog.setDirectory(ToQString(InitialDir));
  else
    dialog.setDirectory(QDir::currentPath());
  // Only the name part is selected; its folder was set above.
  if (!FileName.empty()) dialog.selectFile(proposed.fileName());
  // On cancel, FileName and FilterIndex stay as they were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = FromQString(dialog.selectedFiles().first());
  // indexOf gives -1 when there are no filters, and FilterIndex is then kept.
  const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  if (chosen >= 0) FilterIndex = chosen + 1;
  return true;
}

// ---- font dialog -------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}
// Defaulted here, where TFont is complete, so the unique_ptr can delete it.
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  // A substituted name ("FixedSys") is no family of the dialog's list: it would fall back to
  // its default and OK alone would change the font. It opens on the family really drawn.
  QFont initial = ToQFont(*FFont);
  // QFontInfo reports the font the system actually matched, not the one requested.
  const QFontInfo info(initial);
  const QString drawn = info.family();
  initial.setFamily(drawn);
  // The style by its name in the list ("Book", "Regular"): unmatched, the dialog takes the
  // list's first style, an oblique one for some families.
  initial.setStyleName(info.styleName());
  QFontDialog dialog(initial, DialogParent());
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!(Options & fdEffects)) {
    // No effects section: the strike-out and underline boxes go with their group.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
      // Every check box in the dialog is hidden; the group box around it goes too when there is
      // one.
      box->hide();
      if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget())) {
        // Its room stays, so the sample beside it keeps its height.
        QSizePolicy policy = group->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        group->setSizePolicy(policy);
        group->hide();
      }
    }
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QFont f = dialog.selectedFont();
  // The family left as shown keeps the font's own name.
  if (f.family() != drawn) FFont->SetName(FromQString(f.family()));
  // A pixel-sized font is stored as the negative of its pixel size; a point size is rounded, so
  // 10.5 becomes 11.
  if (f.pixelSize() > 0)
    FFont->SetHeight(-f.pixelSize());
  else
    FFont->SetSize(static_cast<Integer>(f.pointSizeF() + 0.5));
  TFontStyles style = 0;
  if (f.bold()) style |= fsBold;
  if (f.italic()) style |= fsItalic;
  // Without fdEffects, underline and strike-out are cleared even if the font had them.
  if ((Options & fdEffects) && f.underline()) style |= fsUnderline;
  if ((Options & fdEffects) && f.strikeOut()) style |= fsStrikeOut;
  FFont->SetStyle(style);
  return true;
}

// ---- find dialog ---------------------------------------------------------------------------

struct TFindDialog::Impl {
  // QPointer turns null if the dialog is deleted; the raw widget pointers are children of that
  // dialog and are set together with it.
  QPointer<QDialog> Dialog;
  QLineEdit* Text = nullptr;
  QCheckBox* MatchCase = nullptr;
  QCheckBox* WholeWord = nullptr;
  QRadioButton* Up = nullptr;
  QRadioButton* Down = nullptr;
  QGroupBox* Direction = nullptr;
  // Searching downward is the default.
  TFindOptions Options = frDown;
  AnsiString FindText;
};

TFindDialog::TFindDialog(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<Impl>()) {}

// Deletes the dialog and its child widgets; data() is null when Execute never ran.
TFindDialog::~TFindDialog() { delete FImpl->Dialog.data(); }

AnsiString TFindDialog::FindText() const {
  // Once the widgets exist, the line edit holds the text, converted back to the system code page.
  if (FImpl->Text) return FromUnicode(FImpl->Text->text());
  return FImpl->FindText;
}

void TFindDialog::SetFindText(const AnsiString& Value) {
  FImpl->FindText = Value;
  if (FImpl->Text) FImpl->Text->setText(ToUnicode(Value));
}

TFindOptions TFindDialog::Options() const {
  // Only the match-case, whole-word and direction bits come from the widgets. Hide, disable and
  // frFindNext bits keep their stored values. Before the dialog exists, the stored value is
  // returned whole.
  TFindOptions o = FImpl->Options & ~(frMatchCase | frWholeWord | frDown);
  if (!FImpl->Dialog) return FImpl->Options;
  if (FImpl->MatchCase->isChecked()) o |= frMatchCase;
  if (FImpl->WholeWord->isChecked()) o |= frWholeWord;
  if (FImpl->Down->isChecked()) o |= frDown;
  return o;
}

void TFindDialog::SetOptions(TFindOptions Value) {
  FImpl->Options = Value;
  if (!FImpl->Dialog) return;
  FImpl->MatchCase->setChecked(Value & frMatchCase);
  FImpl->MatchCase->setVisible(!(Value & frHideMatchCase));
  FImpl->MatchCase->setEnabled(!(Value & frDisableMatchCase));
  FImpl->WholeWord->setChecked(Value & frWholeWord);
  FImpl->WholeWord->setVisible(!(Value & frHideWholeWord));
  FImpl->WholeWord->setEnabled(!(Value & frDisableWholeWord));
  FImpl->Down->setChecked(Value & frDown);
  // Up is set to the opposite of Down, so exactly one of the two is checked.
  FImpl->Up->setChecked(!(Value & frDown));
  FImpl->Direction->setVisible(!(Value & frHideUpDown));
  FImpl->Direction->setEnabled(!(Value & frDisableUpDown));
}

QDialog* TFindDialog::Dialog() const { return FImpl->Dialog.data(); }

bool TFindDialog::Showing() const { return FImpl->Dialog && FImpl->Dialog->isVisible(); }

void TFindDialog::CloseDialog() {
  if (FImpl->Dialog) FImpl->Dialog->hide();
}

bool TFindDialog::Execute() {
  // Built only on the first call; later calls just show the dialog and bring it forward.
  if (!FImpl->Dialog) {
    auto* d = new QDialog(DialogParent());
    d->setWindowTitle(QCoreApplication::translate("TFindDialog", "\xE6\xA4\x9C\xE7\xB4\xA2"));  // 検索
    auto* text = new QLineEdit(d);
    auto* matchCase = new QCheckBox(QStringLiteral("\u5927\u6587\u5B57\u3068\u5C0F\u6587\u5B57\u3092\u533A\u5225\u3059\u308B(&C)"), d);
    auto* wholeWord = new QCheckBox(QStringLiteral("\u5358\u8A9E\u5358\u4F4D\u3067\u63A2\u3059(&W)"), d);
    auto* direction = new QGroupBox(QStringLiteral("\u691C\u7D22\u3059\u308B\u65B9\u5411"), d);
    auto* up = new QRadioButton(QStringLiteral("\u4E0A\u3078(&U)"), direction);
    auto* down = new QRadioButton(QStringLiteral("\u4E0B\u3078(&D)"), direction);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(up);
    dirLayout->addWidget(down);
    auto* findNext = new QPushButton(QStringLiteral("\u6B21\u3092\u691C\u7D22(&F)"), d);
    // The default button, so Enter asks for the next match.
    findNext->setDefault(true);
    findNext->setObjectName(QStringLiteral("findNext"));
    auto* cancel = new QPushButton(QStringLiteral("\u30AD\u30E3\u30F3\u30BB\u30EB"), d);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("\u691C\u7D22\u3059\u308B\u6587\u5B57\u5217(&N):"), d));
    row->addWidget(text);
    row->addWidget(findNext);
    auto* row2 = new QHBoxLayout();
    auto* checks = new QVBoxLayout();
    checks->addWidget(wholeWord);
    checks->addWidget(matchCase);
    row2->addLayout(checks);
    row2->addWidget(direction);
    row2->addWidget(cancel, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(d);
    layout->addLayout(row);
    layout->addLayout(row2);
    FImpl->Dialog = d;
    FImpl->Text = text;
    FImpl->MatchCase = matchCase;
    FImpl->WholeWord = wholeWord;
    FImpl->Up = up;
    FImpl->Down = down;
    FImpl->Direction = direction;
    text->setText(ToUnicode(FImpl->FindText));
    // Finding stays disabled while the text is empty, and the connection below keeps this so as
    // the text changes.
    findNext->setEnabled(!text->text().isEmpty());
    QObject::connect(text, &QLineEdit::textChanged, [findNext](const QString& t) { findNext->setEnabled(!t.isEmpty()); });
    QObject::connect(findNext, &QPushButton::clicked, [this] {
      // Stores the current text in Impl before OnFind runs; Guarded sends any exception from
      // OnFind to the error box.
      FImpl->FindText = FindText();
      Guarded([this] {
        if (OnFind) OnFind(this);
      });
    });
    // Cancel only hides the dialog; its widgets and state remain for the next Execute.
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::hide);
    // Comes after the widget pointers are set, since SetOptions does nothing while Dialog is null.
    SetOptions(FImpl->Options);
  }
  FImpl->Dialog->show();
  FImpl->Dialog->raise();
  FImpl->Dialog->activateWindow();
  // Always true; the dialog is modeless and results arrive through OnFind.
  return true;
}

// ---- message dialog ------------------------------------------------------------------------

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx) {
  // Both tables are indexed by DlgType in enum order; mtCustom has an empty caption, so the
  // application's title is used, and no icon.
  static const char* const captions[] = {SMsgDlgWarning, SMsgDlgError, SMsgDlgInformation, SMsgDlgConfirm, ""};
  static const UINT icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  UINT flags = MB_OK;
  // Yes and No, with Cancel, give MB_YESNOCANCEL; OK and Cancel give MB_OKCANCEL; any other set,
  // such as mbYes alone, gives MB_OK.
  if ((Buttons & mbYes) && (Buttons & mbNo)) flags = (Buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if ((Buttons & mbOK) && (Buttons & mbCancel)) flags = MB_OKCANCEL;
  String caption = captions[DlgType];
  if (caption.empty()) caption = Application->Title();
  // The MessageBox result is an ID value, which the mr constants equal.
  return Application->MessageBox(Msg, caption, flags | icons[DlgType]);
}
