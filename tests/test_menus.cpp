// Menu trees and shortcut matching in menu order.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "controls/Forms.h"
#include "controls/Menus.h"
#include "controls/ShortCuts.h"

namespace {

TEST(ShortCuts, KeyAndShiftMakeTheShortcutAndItsText) {
  EXPECT_EQ(ShortCut('N', ssCtrl), scCtrl | 'N');
  EXPECT_EQ(ShortCutToText(ShortCut('N', ssCtrl)), "Ctrl+N");
  EXPECT_EQ(ShortCutToText(ShortCut('S', ssCtrl | ssShift)), "Shift+Ctrl+S");
  EXPECT_EQ(ShortCutToText(scNone), "");
}

// A menu bar with a holder that takes Ctrl+F before its hidden sub-entry, as the main window has.
struct Tree {
  TComponent owner{nullptr};
  TMainMenu* menu = new TMainMenu(&owner);
  std::vector<std::string> clicks;
  TMenuItem* Item(TMenuItem* parent, const char* name, TShortCut sc = scNone) {
    auto* i = new TMenuItem(&owner);
    i->Name = name;
    i->SetCaption(name);
    i->SetShortCut(sc);
    i->OnClick = [this](TObject* s) { clicks.push_back(static_cast<TMenuItem*>(s)->Name); };
    parent->Add(i);
    return i;
  }
};

TEST(Menus, TheFirstHolderInMenuOrderIsClicked) {
  Tree t;
  TMenuItem* file = t.Item(t.menu->Items(), "File");
  t.Item(file, "New", scCtrl | 'N');
  TMenuItem* search = t.Item(t.menu->Items(), "Search", scCtrl | 'F');
  TMenuItem* find = t.Item(search, "Find", scCtrl | 'F');
  find->SetVisible(false);
  TMenuItem* view = t.Item(t.menu->Items(), "View");
  TMenuItem* deep = t.Item(view, "Deep");
  t.Item(deep, "Deeper", scCtrl | 'D');

  EXPECT_TRUE(t.menu->IsShortCut('F', ssCtrl));
  EXPECT_TRUE(t.menu->IsShortCut('N', ssCtrl));
  EXPECT_TRUE(t.menu->IsShortCut('D', ssCtrl));
  EXPECT_FALSE(t.menu->IsShortCut('N', ssCtrl | ssShift));
  EXPECT_FALSE(t.menu->IsShortCut('Q', ssCtrl));
  EXPECT_EQ(t.clicks, (std::vector<std::string>{"Search", "New", "Deeper"}));

  // A hidden entry still holds its key once nothing before it does.
  search->SetShortCut(scNone);
  t.clicks.clear();
  EXPECT_TRUE(t.menu->IsShortCut('F', ssCtrl));
  EXPECT_EQ(t.clicks, (std::vector<std::string>{"Find"}));
}

TEST(Menus, StatesShowOnTheMenuBar) {
  Tree t;
  TMenuItem* edit = t.Item(t.menu->Items(), "Edit");
  TMenuItem* mark = t.Item(edit, "Mark");
  TMenuItem* line = t.Item(edit, "-");
  TMenuItem* big = t.Item(edit, "big");
  mark->SetChecked(true);
  big->SetDefault(true);
  big->SetVisible(false);
  t.Item(edit, "Undo", scCtrl | 'Z');

  t.Item(t.menu->Items(), "Search", scCtrl | 'F');
  QList<QAction*> top = t.menu->MenuBar()->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[1]->text(), QString("Search"));  // the bar shows no shortcut text
  ASSERT_NE(top[0]->menu(), nullptr);
  QList<QAction*> sub = top[0]->menu()->actions();
  ASSERT_EQ(sub.size(), 4);
  EXPECT_TRUE(sub[0]->isChecked());
  EXPECT_TRUE(sub[1]->isSeparator());
  // The style would draw a separator's text beside its line.
  EXPECT_EQ(sub[1]->text(), QString());
  EXPECT_TRUE(sub[2]->font().bold());
  EXPECT_FALSE(sub[2]->isVisible());
  EXPECT_EQ(sub[3]->text(), QString("Undo\tCtrl+Z"));
  EXPECT_TRUE(sub[3]->shortcut().isEmpty());  // the form matches keys, not Qt

  // Triggering a checked entry clicks it but leaves the check mark to the program.
  sub[0]->trigger();
  EXPECT_TRUE(mark->Checked());
  EXPECT_TRUE(sub[0]->isChecked());
  EXPECT_EQ(t.clicks, (std::vector<std::string>{"Mark"}));
  delete line;
  EXPECT_EQ(edit->Count(), 3);
  EXPECT_EQ(top[0]->menu()->actions().size(), 3);
}

TEST(Menus, AFormMatchesShortcutsBeforeKeyPreview) {
  auto* form = new TForm(nullptr);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("File");
  menu->Items()->Add(file);
  auto* quit = new TMenuItem(form);
  quit->SetCaption("Quit");
  quit->SetShortCut(scCtrl | 'Q');
  int quits = 0;
  quit->OnClick = [&](TObject*) { ++quits; };
  file->Add(quit);
  form->SetMenu(menu);
  form->KeyPreview = true;
  std::vector<Word> previewed;
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) { previewed.push_back(key); };
  form->Show();
  QWidget* w = form->TopWindow();
  QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_A);
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_EQ(quits, 1);
  // Ctrl itself goes down first and is previewed like any key; Ctrl+Q went to the menu.
  EXPECT_EQ(previewed, (std::vector<Word>{VK_CONTROL, 'A', VK_RETURN}));
  delete form;
}

}  // namespace
