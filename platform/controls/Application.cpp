#include "controls/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "controls/AppWindow.h"
#include "controls/ContextMenuKey.h"
#include "controls/DialogFit.h"
#include "controls/EventGuard.h"
#include "graphics/FontConfigReading.h"
#include "graphics/QtBridge.h"
#include "rtl/Consts.h"

TApplication* Application = new TApplication();
TScreen* Screen = new TScreen(nullptr);

namespace {
// Texts of Qt's dialogs that its Japanese translation lacks (the file dialogs' "Folder").
// Installed first, so that Qt's own translation answers whatever it knows.
class TMissingTranslations : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* Context, const char* Source, const char* Disambiguation, int N) const override {
    static const struct {
      const char *context, *source, *text;
    } texts[] = {
        {"QAbstractFileIconProvider", "Folder", "フォルダー"},
        {"QAbstractFileIconProvider", "Drive", "ドライブ"},
        {"QAbstractFileIconProvider", "File", "ファイル"},
    };
    for (const auto& t : texts)
      if (Context && Source && std::strcmp(Context, t.context) == 0 && std::strcmp(Source, t.source) == 0) return QString::fromUtf8(t.text);
    return QString();
  }
};
}  // namespace

// ---- TApplication -----------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
  SetEventExceptionHandler([this](const std::exception& E) { ShowException(E); });
}

TApplication::~TApplication() { SetEventExceptionHandler(nullptr); }

HWND TApplication::Handle() {
  if (!FAppWindow) {
    TAppWindow::THost host;
    host.WndProc = [this](TMessage& m) { WndProc(m); };
    host.MainWindow = [this]() -> QWidget* { return FMainForm ? FMainForm->TopWindow() : nullptr; };
    host.Windows = [] {
      std::vector<QWidget*> windows;
      for (int i = 0; i < Screen->FormCount(); ++i) windows.push_back(Screen->Forms(i)->TopWindow());
      return windows;
    };
    host.ActivateMainForm = [this] {
      if (FMainForm && FMainForm->Visible()) SetForegroundWindow(FMainForm->Handle());
    };
    FAppWindow = std::make_unique<TAppWindow>(std::move(host));
  }
  return FAppWindow.get();
}

void TApplication::Minimize() {
  if (!IsIconic(Handle())) ShowWindow(Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
}

void TApplication::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOMMAND) {
    switch (Message.WParam & 0xFFF0) {
      case SC_MINIMIZE: Minimize(); return;
      case SC_RESTORE: Restore(); return;
      default: break;
    }
  }
  Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::Initialize(int& argc, char** argv) {
  // Qt gets the program's name and nothing else: it would take -style, -platform ... for
  // itself, and the arguments are the program's (SetParams).
  static char name[] = "typewriter";
  static int qtArgc = 1;
  static char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : name, nullptr};
  if (!QCoreApplication::instance()) {
    // The font configuration is read meanwhile: the X connection and Qt's plugins come first.
    FFontReading = std::make_unique<TFontConfigReading>();
    FOwnApp = std::make_unique<QApplication>(qtArgc, qtArgv);
  }
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  QApplication::setQuitOnLastWindowClosed(false);
  // Under a file-size limit a write past it must fail and be reported like any full disk,
  // not end the program and the user's unsaved text with it.
  std::signal(SIGXFSZ, SIG_IGN);
  // The interface is Japanese whatever the locale, the standard dialogs' texts included, and
  // so are the dates and sizes they show. The code page stays the system's (CodePage.h).
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  QCoreApplication::installTranslator(new TMissingTranslations(qApp));
  auto* translator = new QTranslator(qApp);
  if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  if (QFileInfo::exists(QStringLiteral(":/typewriter/typewriter.png")))
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/typewriter/typewriter.png")));
  RegisterFontSubstitutions();
  TContextMenuKey::Install();
  TDialogFit::Install();
}

void TApplication::SetDesktopFileName(const String& Value) {
  QGuiApplication::setDesktopFileName(ToQString(Value));
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  // Qt's application name: on X11 the windows' class (WM_CLASS), which the desktop entry's
  // StartupWMClass names.
  if (QCoreApplication::instance()) QCoreApplication::setApplicationName(ToQString(Value));
}

void TApplication::Run() {
  FRunning = true;
  if (FMainForm && !FTerminated) FMainForm->Show();
  if (!FTerminated && FMainForm) QApplication::exec();
  FRunning = false;
  // The forms go while the Qt application still exists; the application itself goes before
  // the program ends, so that it hands the clipboard over to the desktop.
  DestroyComponents();
  FFontReading.reset();
  FOwnApp.reset();
}

// Ends the message loops (the main one and any question's) without asking the windows.
void TApplication::Terminate() {
  FTerminated = true;
  // The questions on the screen end too, each answered as its Esc would; their callers go on
  // with that answer and find the loops ending.
  for (int left = 16; left > 0; --left) {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog) break;
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box && box->escapeButton())
      box->escapeButton()->click();
    else
      dialog->reject();
    dialog->hide();
  }
  // Not quit(): that asks the windows first, and a window held by a question says no. Before
  // the loop runs there is nothing to end (and Qt would end every loop to come).
  if (FRunning) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  QWidget* parent = QApplication::activeWindow();
  if (!parent && FMainForm && FMainForm->TopWindow()->isVisible()) parent = FMainForm->TopWindow();
  QMessageBox box(parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowTitle(ToQString(Caption.empty() ? FTitle : Caption));
  box.setText(ToQString(Text));
  box.setTextFormat(Qt::PlainText);
  switch (Flags & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
  switch (Flags & 0xF) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  for (auto& [b, id] : buttons) box.addButton(b);
  const std::size_t defIndex = std::min<std::size_t>((Flags & 0xF00) >> 8, buttons.size() - 1);
  box.setDefaultButton(buttons[defIndex].first);
  // Closing the box with Esc or its close button answers Cancel (or No, or the only button).
  QMessageBox::StandardButton escape = buttons.back().first;
  for (auto& [b, id] : buttons)
    if (b == QMessageBox::Cancel) escape = b;
  box.setEscapeButton(escape);
  const int result = box.exec();
  for (auto& [b, id] : buttons)
    if (b == result) return id;
  for (auto& [b, id] : buttons)
    if (b == escape) return id;
  return IDCANCEL;
}

void TApplication::ShowException(const std::exception& E) {
  if (OnException) {
    OnException(this, E);
    return;
  }
  MessageBox(SSentence(E.what()), FTitle, MB_OK | MB_ICONSTOP);
}

String TApplication::ExeName() const {
  if (!FExeName.empty()) return FExeName;
  if (QCoreApplication::instance()) return FromQString(QCoreApplication::applicationFilePath());
  return FromQString(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

String TApplication::ParamStr(int Index) const {
  if (Index == 0) return ExeName();
  if (Index < 0 || Index >= static_cast<int>(FParams.size())) return "";
  return FParams[Index];
}

void TApplication::SetParams(const std::vector<String>& Args) {
  FParams.assign(1, "");
  FParams.insert(FParams.end(), Args.begin(), Args.end());
}

bool TApplication::DisplayAvailable(String& Why, const String& Program) {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  const std::string platform = env("QT_QPA_PLATFORM");
  if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0) return true;
  if (!env("WAYLAND_DISPLAY").empty()) return true;
  const std::string display = env("DISPLAY");
  if (!display.empty()) {
    // A local display must have its socket; a remote one is left to the connection attempt.
    if (display[0] != ':') return true;
    std::string number = display.substr(1, display.find('.') == std::string::npos ? std::string::npos
                                                                                    : display.find('.') - 1);
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    if (QFileInfo::exists(QString::fromStdString(socketPath))) return true;
    // A server may listen on the abstract socket only (a container sharing the host's network).
    if (const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); fd >= 0) {
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      const std::size_t n = std::min(socketPath.size(), sizeof addr.sun_path - 1);
      std::memcpy(addr.sun_path + 1, socketPath.data(), n);
      const bool reached = ::connect(fd, reinterpret_cast<sockaddr*>(&addr),
                                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n)) == 0;
      ::close(fd);
      if (reached) return true;
    }
    Why = SDisplayUnreachable(display);
  } else {
    Why = SNoDisplay;
  }
  Why += "\n" + String(SNeedsDesktop) + "\n  xvfb-run -a " + Program + " [ファイル]";
  return false;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

Integer TScreen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

Integer TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

double TScreen::PixelRatio() const { return qApp ? qApp->devicePixelRatio() : 1.0; }

String ParamStr(int Index) { return Application->ParamStr(Index); }
int ParamCount() { return Application->ParamCount(); }
