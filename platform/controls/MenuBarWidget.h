#pragma once
// Platform-internal: the menu bar of a main menu, with its keyboard mode (Alt or F10 alone).
#include <QMenuBar>

class TMenuBarWidget : public QMenuBar {
 public:
  TMenuBarWidget();
  // Keyboard access to the bar, starting at its first entry.
  void EnterKeyboardMode();

 protected:
  void initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const override;

 private:
  // F10 opens keyboard access to the bar when it is let go after a press of F10 alone, as Alt
  // alone does; its press travels on like any key (key preview sees it).
  class TF10Filter : public QObject {
   public:
    explicit TF10Filter(TMenuBarWidget* Bar) : FBar(Bar) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override;

   private:
    TMenuBarWidget* FBar;
    bool FPlainPress = false;
  } FF10{this};
};
