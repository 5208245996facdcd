#include "controls/Menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <set>

#include "controls/EventGuard.h"
#include "graphics/QtBridge.h"
#include "controls/WidgetWindow.h"

TShortCut ShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = Key & 0xFF;
  if (Shift & ssShift) sc |= scShift;
  if (Shift & ssCtrl) sc |= scCtrl;
  if (Shift & ssAlt) sc |= scAlt;
  return sc;
}

String ShortCutToText(TShortCut ShortCut) {
  if (ShortCut == scNone) return "";
  String text;
  if (ShortCut & scShift) text += "Shift+";
  if (ShortCut & scCtrl) text += "Ctrl+";
  if (ShortCut & scAlt) text += "Alt+";
  const Word key = ShortCut & 0xFF;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    text += static_cast<char>(key);
  else if (key >= VK_F1 && key < VK_F1 + 24)
    text += "F" + std::to_string(key - VK_F1 + 1);
  else
    text += "#" + std::to_string(key);
  return text;
}

// ---- bitmap entries ---------------------------------------------------------------------

namespace {

// The bitmap an entry shows, or a null image for a text entry (or a bitmap that is gone).
QImage FaceImage(const QAction* Action) {
  const HBITMAP handle = Action ? Action->data().value<qulonglong>() : 0;
  TBitmap* bitmap = handle ? TBitmap::FromHandle(handle) : nullptr;
  return bitmap && !bitmap->Empty() ? bitmap->Image() : QImage();
}

// Draws bitmap entries pixel for pixel (the style would shrink an icon to the small-icon size)
// and paints menus in the menu colour, so a bitmap drawn on clMenu blends in. The menu widgets
// hand a bitmap entry to it as the option's icon, with no text.
class TMenuFaceStyle : public QProxyStyle {
 public:
  static TMenuFaceStyle* Instance() {
    static QPointer<TMenuFaceStyle> style;
    if (!style) {
      style = new TMenuFaceStyle();
      style->setParent(qApp);
    }
    return style.data();
  }

  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override {
    if (const QStyleOptionMenuItem* item = Face(Type == CT_MenuBarItem || Type == CT_MenuItem, Option)) {
      const QSize face = FaceSize(*item);
      QStyleOptionMenuItem plain = Plain(*item);
      QSize size = QProxyStyle::sizeFromContents(Type, &plain, face, Widget);
      if (Type == CT_MenuItem) size.setWidth(std::max(size.width(), FaceLeft(plain) + face.width() + kRightMargin));
      return size.expandedTo(face + QSize(2, 2));
    }
    return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
  }

  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override {
    const QStyleOptionMenuItem* item = Face(Element == CE_MenuBarItem || Element == CE_MenuItem, Option);
    if (!item) {
      if (const auto* entry = Element == CE_MenuBarItem ? qstyleoption_cast<const QStyleOptionMenuItem*>(Option) : nullptr) {
        const QStyleOptionMenuItem lit = Lit(*entry, Widget);
        QProxyStyle::drawControl(Element, &lit, Painter, Widget);
        return;
      }
      QProxyStyle::drawControl(Element, Option, Painter, Widget);
      return;
    }
    // The style draws the entry without its text: background, highlight, check mark, arrow.
    const QStyleOptionMenuItem plain = Lit(Plain(*item), Widget);
    QProxyStyle::drawControl(Element, &plain, Painter, Widget);
    QImage face = item->icon.pixmap(FaceSize(*item)).toImage().convertToFormat(QImage::Format_ARGB32);
    const bool highlighted = (item->state & State_Selected) && (item->state & State_Enabled);
    if (highlighted) {
      // The highlight shows where the bitmap has the menu colour.
      const QRgb menu = ToQColor(clMenu).rgb();
      for (int y = 0; y < face.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
        for (int x = 0; x < face.width(); ++x)
          if ((line[x] | 0xFF000000u) == (menu | 0xFF000000u)) line[x] = 0;
      }
    }
    const QRect r = item->rect;
    const int top = r.top() + (r.height() - face.height()) / 2;
    const int left = Element == CE_MenuBarItem ? r.left() + (r.width() - face.width()) / 2 : r.left() + FaceLeft(plain);
    Painter->save();
    Painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!(item->state & State_Enabled)) Painter->setOpacity(0.5);
    Painter->drawImage(left, top, face);
    Painter->restore();
  }

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element == PE_PanelMenu) {
      const QColor menu = ToQColor(clMenu);
      Painter->fillRect(Option->rect, menu);
      Painter->setPen(menu.darker(160));
      Painter->drawRect(Option->rect.adjusted(0, 0, -1, -1));
      return;
    }
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }

  int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                QStyleHintReturn* Return) const override {
    // Alt alone (and F10) puts the menu bar into keyboard mode, as on the system.
    if (Hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(Hint, Option, Widget, Return);
  }

 private:
  static constexpr int kRightMargin = 8;

  static const QStyleOptionMenuItem* Face(bool Kind, const QStyleOption* Option) {
    const auto* item = Kind ? qstyleoption_cast<const QStyleOptionMenuItem*>(Option) : nullptr;
    return item && !item->icon.isNull() ? item : nullptr;
  }
  static QSize FaceSize(const QStyleOptionMenuItem& Item) {
    const QList<QSize> sizes = Item.icon.availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
  }
  // A bar entry under the mouse or chosen from the keyboard is highlighted, as when open;
  // some styles would show nothing until it opens.
  static QStyleOptionMenuItem Lit(const QStyleOptionMenuItem& Item, const QWidget* Widget) {
    QStyleOptionMenuItem lit(Item);
    if ((lit.state & State_Selected) && (lit.state & State_Enabled) && qobject_cast<const QMenuBar*>(Widget))
      lit.state |= State_Sunken;
    return lit;
  }
  static QStyleOptionMenuItem Plain(const QStyleOptionMenuItem& Item) {
    QStyleOptionMenuItem plain(Item);
    plain.icon = QIcon();
    plain.text.clear();
    return plain;
  }
  // Where a drop-down entry's bitmap starts: after the column of check marks.
  static int FaceLeft(const QStyleOptionMenuItem& Item) { return std::max(Item.maxIconWidth, 20) + 6; }
};

void ShowFace(QStyleOptionMenuItem* Option, const QAction* Action) {
  const QImage face = FaceImage(Action);
  if (face.isNull()) return;
  Option->icon = QIcon(QPixmap::fromImage(face));
  Option->text.clear();
}

class TMenuBarWidget : public QMenuBar {
 public:
  TMenuBarWidget() {
    setStyle(TMenuFaceStyle::Instance());
    qApp->installEventFilter(&FF10);
  }

  void EnterKeyboardMode() {
    if (!isVisible() || actions().isEmpty()) return;
    // Keyboard access starts at the first entry, wherever the mouse last was.
    setActiveAction(nullptr);
    // What the bar does itself for a lone Alt press and release.
    QWidget* target = window();
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &over);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
  }

 protected:
  void initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const override {
    QMenuBar::initStyleOption(Option, Action);
    ShowFace(Option, Action);
  }

 private:
  // F10 opens keyboard access to the bar when it is let go, as Alt alone does; its press
  // travels on like any key (key preview sees it).
  class TF10Filter : public QObject {
   public:
    explicit TF10Filter(TMenuBarWidget* Bar) : FBar(Bar) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
      if (Event->type() != QEvent::KeyRelease || !Watched->isWidgetType()) return false;
      auto* key = static_cast<QKeyEvent*>(Event);
      if (key->key() != Qt::Key_F10 || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier)) return false;
      auto* w = static_cast<QWidget*>(Watched);
      if (w->window() != FBar->window() || w == FBar || !FBar->isVisible()) return false;
      FBar->EnterKeyboardMode();
      return true;
    }

   private:
    TMenuBarWidget* FBar;
  } FF10{this};
};

class TPopupMenuWidget : public QMenu {
 public:
  TPopupMenuWidget() { setStyle(TMenuFaceStyle::Instance()); }

 protected:
  void initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const override {
    QMenu::initStyleOption(Option, Action);
    ShowFace(Option, Action);
  }
};

// Command identifiers in use, so that each living item has its own.
std::set<Word>& UsedCommands() {
  static std::set<Word> used;
  return used;
}

Word UniqueCommand() {
  std::set<Word>& used = UsedCommands();
  Word command = 1;
  for (Word c : used) {
    if (c != command) break;
    ++command;
  }
  used.insert(command);
  return command;
}

}  // namespace

// ---- TMenuItem -------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand()), FAction(new QAction()) {
  QObject::connect(FAction, &QAction::triggered, [this] {
    // Qt toggles a checkable action itself; the check mark is ours to set.
    FAction->setChecked(FChecked);
    Guarded([this] { Click(); });
  });
  UpdateAction();
}

TMenuItem::~TMenuItem() {
  if (FParent) FParent->Remove(this);
  for (TMenuItem* child : FItems) child->FParent = nullptr;
  FItems.clear();
  delete FAction;
  delete FSubMenu;
  UsedCommands().erase(FCommand);
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption && !FFaceText) return;
  FCaption = Value;
  FFaceText.reset();
  UpdateAction();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  UpdateAction();
}

void TMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  UpdateAction();
}

void TMenuItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  UpdateAction();
}

void TMenuItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateAction();
}

void TMenuItem::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  UpdateAction();
}

void TMenuItem::UpdateAction() {
  // The shortcut is only shown: the form matches shortcut keys over the menu tree itself,
  // so Qt must not take them first.
  QString text = ToQString(FFaceText.value_or(FCaption));
  // A bitmap entry has no mnemonic; its text only stands in once the bitmap is gone.
  if (FFaceBitmap) text = ToQString(FCaption).replace(QLatin1Char('&'), QStringLiteral("&&"));
  // A menu-bar entry shows its caption only.
  const bool onBar = FParent && FParent->FContainer;
  if (FShortCut != scNone && !onBar) text += QLatin1Char('\t') + ToQString(ShortCutToText(FShortCut));
  // A separator is a bare line: the style would draw its "-" caption beside it.
  if (IsLine()) text.clear();
  FAction->setText(text);
  FAction->setSeparator(IsLine());
  FAction->setCheckable(FChecked);
  FAction->setChecked(FChecked);
  FAction->setVisible(FVisible);
  FAction->setEnabled(FEnabled);
  QFont f = FAction->font();
  f.setBold(FDefault);
  FAction->setFont(f);
  FAction->setData(QVariant::fromValue<qulonglong>(FFaceBitmap));
  if (FSubMenu) FSubMenu->setTitle(ToQString(FCaption));
}

void TMenuItem::SetFace(HBITMAP Bitmap, const std::optional<String>& Text) {
  FFaceBitmap = Bitmap;
  FFaceText = Bitmap ? std::nullopt : Text;
  UpdateAction();
}

int TMenuItem::MenuIndex() const {
  if (!FParent) return -1;
  auto& v = FParent->FItems;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

QWidget* TMenuItem::Container() {
  if (FContainer) return FContainer;
  if (!FSubMenu) {
    FSubMenu = new TPopupMenuWidget();
    FSubMenu->setTitle(ToQString(FCaption));
    QObject::connect(FSubMenu, &QMenu::aboutToShow, [this] { Guarded([this] { Click(); }); });
    FAction->setMenu(FSubMenu);
  }
  return FSubMenu;
}

void TMenuItem::AttachTo(QWidget* Target) {
  FContainer = Target;
  for (TMenuItem* child : FItems) Target->addAction(child->FAction);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->FParent) Item->FParent->Remove(Item);
  Index = std::clamp(Index, 0, Count());
  QWidget* target = Container();
  QAction* before = Index < Count() ? FItems[Index]->FAction : nullptr;
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Item->UpdateAction();
  if (target) target->insertAction(before, Item->FAction);
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  Item->UpdateAction();
  if (QWidget* target = FContainer ? FContainer : FSubMenu) target->removeAction(Item->FAction);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

// ---- TMenu / TMainMenu -----------------------------------------------------------------

// The root item belongs to the menu, so a top-level entry's parent tells which menu it is in.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(this)) {}

TMenu::~TMenu() = default;

namespace {
TMenuItem* FindIn(TMenuItem* Item, TShortCut sc) {
  for (int i = 0; i < Item->Count(); ++i) {
    TMenuItem* child = Item->Items(i);
    if (child->ShortCut() == sc && child->Enabled()) return child;
    if (TMenuItem* found = FindIn(child, sc)) return found;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItem(TShortCut ShortCut) const {
  if (ShortCut == scNone) return nullptr;
  return FindIn(FItems.get(), ShortCut);
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TMenuItem* item = FindItem(::ShortCut(Key, Shift));
  if (!item) return false;
  item->Click();
  return true;
}

struct TMainMenu::Bar {
  QPointer<QMenuBar> Widget;  // a form adopts it into its window
};

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), FBar(std::make_unique<Bar>()) {
  FBar->Widget = new TMenuBarWidget();
  FBar->Widget->setNativeMenuBar(false);
  FItems->AttachTo(FBar->Widget.data());
}

TMainMenu::~TMainMenu() {
  // Items go first so their actions leave the bar before it is destroyed.
  FItems.reset();
  delete FBar->Widget.data();
}

QMenuBar* TMainMenu::MenuBar() const { return FBar->Widget.data(); }

// ---- the system's menu calls ----------------------------------------------------------

namespace {

TMenuItem* EntryAt(HMENU Menu, UINT Pos) {
  if (!Menu) return nullptr;
  UINT visible = 0;
  for (int i = 0; i < Menu->Count(); ++i) {
    TMenuItem* item = Menu->Items(i);
    if (!item->Visible()) continue;
    if (visible++ == Pos) return item;
  }
  return nullptr;
}

TMenuItem* EntryByCommand(HMENU Menu, UINT Command) {
  if (!Menu) return nullptr;
  for (int i = 0; i < Menu->Count(); ++i) {
    TMenuItem* item = Menu->Items(i);
    if (!item->Visible()) continue;
    if (item->Command() == Command) return item;
    if (TMenuItem* found = EntryByCommand(item, Command)) return found;
  }
  return nullptr;
}

TMenuItem* FindEntry(HMENU Menu, UINT Position, UINT Flags) {
  return (Flags & MF_BYPOSITION) ? EntryAt(Menu, Position) : EntryByCommand(Menu, Position);
}

}  // namespace

UINT GetMenuItemID(HMENU Menu, int Pos) {
  TMenuItem* item = Pos >= 0 ? EntryAt(Menu, static_cast<UINT>(Pos)) : nullptr;
  if (!item || item->Count() > 0) return MenuItemNoID;
  return item->Command();
}

BOOL ModifyMenuA(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IDNewItem, const String& NewItem) {
  TMenuItem* item = (Flags & MF_BITMAP) ? nullptr : FindEntry(Menu, Position, Flags);
  if (!item) return FALSE;
  item->SetFace(0, NewItem);
  return TRUE;
}

BOOL ModifyMenuA(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IDNewItem, HBITMAP NewItem) {
  TMenuItem* item = (Flags & MF_BITMAP) ? FindEntry(Menu, Position, Flags) : nullptr;
  if (!item) return FALSE;
  // Without a bitmap the entry shows its caption.
  item->SetFace(TBitmap::FromHandle(NewItem) ? NewItem : 0, std::nullopt);
  return TRUE;
}

BOOL DrawMenuBar(HWND Wnd) {
  // A form's window is its frame, whose layout holds the menu bar of its main menu.
  auto* window = dynamic_cast<TWidgetWindow*>(Wnd);
  QWidget* frame = window ? window->Widget() : nullptr;
  QMenuBar* bar = frame && frame->isWindow() && frame->layout() ? qobject_cast<QMenuBar*>(frame->layout()->menuBar()) : nullptr;
  if (!bar) return FALSE;
  bar->updateGeometry();
  bar->update();
  return TRUE;
}
