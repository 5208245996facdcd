#pragma once
// Forms (Form.cpp), the application object and the screen (Application.cpp).
#include <functional>
#include <memory>
#include <vector>

#include "controls/Controls.h"

class QWidget;
class QSize;
class TMainMenu;
class TFormFrame;
class TFormKeyFilter;
class TAppWindow;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

enum TBorderIconFlag : unsigned { biSystemMenu = 1u << 0, biMinimize = 1u << 1, biMaximize = 1u << 2, biHelp = 1u << 3 };
using TBorderIcons = unsigned;
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);

  // Width and Height (and SetBounds) are the outer size of the window, frame included;
  // ClientWidth/ClientHeight the area below the menu bar.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer ClientWidth() const override;
  Integer ClientHeight() const override;
  void SetClientWidth(Integer Value);
  void SetClientHeight(Integer Value);

  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position = poDefault;
  // The window itself never scrolls here; kept for layouts that set it.
  bool AutoScroll = false;
  bool Scaled = false;
  // Key presses that no menu shortcut takes reach OnKeyDown before the focused control.
  bool KeyPreview = false;

  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  TWinControl* ActiveControl() const;
  void SetActiveControl(TWinControl* Value);

  void Show();
  void Hide();
  void SetVisible(bool Value) override;
  // Asks to close: OnCloseQuery, then OnClose; the window hides (the main form ends the application).
  void Close();
  void BringToFront();
  // Activates the window and puts the focus on its active control.
  void SetFocus() override;

  // Runs Proc from the message loop once the window has been shown and painted on the screen
  // (soon, when it has been already): what can wait, waits for the window to be seen first.
  void AfterFirstPaint(std::function<void()> Proc);

  // Runs OnCreate; the layout loader calls it once the form is built.
  virtual void DoCreate();
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnCreate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;

  // Platform-internal: the top-level Qt window (menu bar above the client area).
  QWidget* TopWindow() const;

 protected:
  void Dispatch(TMessage& Message) override;
  // The form's window handle stands for its top-level window.
  QWidget* HandleWidget() const override;
  void WMSysCommand(TMessage& Message);
  void WindowResized(Integer NewWidth, Integer NewHeight) override;
  void VisibleChanged() override;
  virtual bool CloseQuery();
  virtual void KeyDown(Word& Key, TShiftState Shift);

 private:
  friend class TFormFrame;
  friend class TFormKeyFilter;
  // A close request from the window system or Close(); true when the window went away.
  bool DoClose();
  // Frame thickness around the window (title bar included) once the window system shows it.
  QSize FrameExtra() const;
  void ApplyWindowFlags();
  void SyncOuterSize();
  bool HandleKey(Word& Key, TShiftState Shift);
  // The desktop iconified or restored the window, or activated it.
  void DesktopStateChanged(bool WasMinimized, bool IsMinimized);
  void DesktopActivated();
  // The window's first paint is on the screen.
  void FirstPainted();
  std::vector<TControl*> FControlsSnapshot() const;

  String FCaption;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TMainMenu* FMenu = nullptr;
  TWinControl* FActiveControl = nullptr;
  TFormFrame* FFrame = nullptr;
  std::unique_ptr<TFormKeyFilter> FKeyFilter;
  bool FClosing = false;
  bool FPainted = false;
  std::vector<std::function<void()>> FAfterPaint;
};

// Message-box flags, answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the Qt application when there is none yet (it sees argv[0] only), loads the
  // Japanese texts of the standard dialogs and sets the program's icon.
  void Initialize(int& argc, char** argv);
  // The application window: it stands for the program on the desktop (its task-bar button)
  // and owns the forms. Its window procedure is WndProc until replaced.
  HWND Handle();
  // Minimizes the application (the main form iconified, the other forms hidden) and brings it
  // back, both without animation.
  void Minimize();
  void Restore();
  // The application window's own procedure.
  void WndProc(TMessage& Message);
  String Title() const { return FTitle; }
  void SetTitle(const String& Value);
  // The name of the program's desktop entry (without ".desktop"); on Wayland the window's
  // application id.
  void SetDesktopFileName(const String& Value);

  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  TForm* MainForm() const { return FMainForm; }
  // Shows the main form and runs the message loop until it has closed; then frees the forms.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void ProcessMessages();

  // A modal message box owned by the application; the first button is the default unless
  // MB_DEFBUTTONn says otherwise. Returns IDOK, IDCANCEL, IDYES, IDNO ...
  int MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
  // The error box for an exception that escaped an event handler.
  void ShowException(const std::exception& E);
  std::function<void(TObject* Sender, const std::exception& E)> OnException;

  // The running executable's full path, and the command line (ParamStr(0) is the executable).
  String ExeName() const;
  int ParamCount() const { return static_cast<int>(FParams.size()) - 1; }
  String ParamStr(int Index) const;
  // The program's arguments (ParamStr(1) on), as its own command line read them. Tests also
  // act as if the executable lived at Path.
  void SetExeName(const String& Path) { FExeName = Path; }
  void SetParams(const std::vector<String>& Args);

  // True when a display can be opened (or the offscreen platform was asked for). Otherwise
  // Why says so in words for the user, with a command line that starts Program on a virtual
  // display.
  static bool DisplayAvailable(String& Why, const String& Program = "typewriter");

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  String FTitle;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FRunning = false;
  String FExeName;
  std::vector<String> FParams{""};
  std::unique_ptr<class QApplication> FOwnApp;
  // Fonts read beside the application's start.
  std::unique_ptr<class TFontConfigReading> FFontReading;
  std::unique_ptr<TAppWindow> FAppWindow;
};

extern TApplication* Application;

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  // The primary screen in pixels.
  Integer Width() const;
  Integer Height() const;
  // Device pixels per pixel of the finest screen (1 without a screen).
  double PixelRatio() const;
  // Every existing form, in the order of creation.
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TForm* Forms(int Index) const { return FForms.at(Index); }

 private:
  friend class TForm;
  std::vector<TForm*> FForms;
};

extern TScreen* Screen;

String ParamStr(int Index);
int ParamCount();
