// Marking in the main window: the tag and keyword rules of Memo1, the "マーク" switch and the
// keyword window that feeds rule 0.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "FileBytes.h"
#include "Ink.h"
#include "TestApplication.h"
#include "Typing.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Waiting.h"
#include "graphics/TextMetrics.h"
#include "system/CodePage.h"

namespace {

class Marking : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetParams({});
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    QApplication::processEvents();
  }
  void TearDown() override {
    delete Form2;
    delete Form1;
  }

  TColorMemo& Memo() { return *Form1->Memo1; }
  // The keys the memo paints now.
  std::vector<KeyRun> Painted() {
    Memo().RedrawKeys(&Memo(), false);
    return Runs(Memo());
  }
  void TypeKeywords(const char* text) { QTest::keyClicks(Form2->Memo1->Window(), text); }
};

TEST_F(Marking, Memo1HoldsTheTagAndKeywordRules) {
  TDrawRules* rules = Memo().ColorRules();
  ASSERT_EQ(rules->Count(), 2);
  TColorRule* words = rules->Items(0);
  EXPECT_EQ(words->KeyDrawingType, dtKeyShow);
  EXPECT_TRUE(words->PartWord);
  EXPECT_EQ(words->Keywords()->Count(), 1);
  EXPECT_EQ(words->Keywords()->Get(0), "");
  TColorRule* tags = rules->Items(1);
  EXPECT_EQ(tags->ZOrder, 1);
  EXPECT_EQ(tags->KeyDrawingType, dtBeginEnd);
  ASSERT_EQ(tags->KeyBegEndLst()->Count(), 1);
  EXPECT_EQ(tags->KeyBegEndLst()->Get(0), "<;>");
  EXPECT_TRUE(words->Enabled && tags->Enabled);
  EXPECT_TRUE(Form1->N11->Checked());
  // A new run marks tags and no keywords.
  Memo().SetText("<p>html</p>");
  EXPECT_EQ(Painted(), (std::vector<KeyRun>{{0, 2, clRed, 1, 0}, {7, 10, clRed, 1, 0}}));
}

TEST_F(Marking, TheKeywordWindowFeedsRuleZero) {
  EXPECT_FALSE(Form2->Visible());
  Form1->N16->Click();
  QApplication::processEvents();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_EQ(Form2->Caption(), "keywords");
  EXPECT_EQ(Form2->ClientWidth(), 124);
  EXPECT_EQ(Form2->ClientHeight(), 216);
  EXPECT_EQ(Form2->FormStyle(), fsStayOnTop);
  EXPECT_EQ(Form2->BorderStyle(), bsToolWindow);
  EXPECT_EQ(Form2->BorderIcons(), static_cast<TBorderIcons>(biSystemMenu));
  EXPECT_EQ(Form2->Memo1->Align(), alClient);
  EXPECT_TRUE(Form2->Memo1->WordWrap());
  EXPECT_EQ(Form2->Memo1->ScrollBars(), ssNone);
  EXPECT_EQ(Form2->Memo1->Text(), "");

  Memo().SetText("<html> html xhtmlx");
  TypeKeywords("html");
  EXPECT_EQ(Memo().ColorRules()->Items(0)->Keywords()->Get(0), "html");
  // The tag wins over the keyword inside it; elsewhere the keyword is marked, inside words too.
  EXPECT_EQ(Painted(), (std::vector<KeyRun>{{0, 5, clRed, 1, 0}, {7, 10, clRed, 0, 1}, {13, 16, clRed, 0, 1}}));

  // A second line, with its own colour.
  QTest::keyClick(Form2->Memo1->Window(), Qt::Key_Return);
  TypeKeywords("x;blue");
  EXPECT_EQ(Memo().ColorRules()->Items(0)->Keywords()->Count(), 2);
  EXPECT_EQ(Painted().back(), (KeyRun{17, 17, clBlue, 0, 1}));

  // Closing hides the window, hands the lines over and keeps them.
  Form2->Memo1->Lines()->Clear();
  Memo().ColorRules()->Items(0)->Keywords()->Add("stale");
  Form2->Close();
  QApplication::processEvents();
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Memo().ColorRules()->Items(0)->Keywords()->Count(), 0);
  EXPECT_EQ(Painted(), (std::vector<KeyRun>{{0, 5, clRed, 1, 0}}));
  Form2->Memo1->SetText("html");
  Form2->Close();
  Form1->N16->Click();
  EXPECT_EQ(Form2->Memo1->Text(), "html");
}

// The keyword window wraps a long line on screen; the keyword is still the line as typed.
TEST_F(Marking, AKeywordWiderThanTheKeywordWindowStaysOneKeyword) {
  Form1->N16->Click();
  QApplication::processEvents();
  const char* typed = "averyveryverylongkeyword;blue";
  TypeKeywords(typed);
  QTest::keyClick(Form2->Memo1->Window(), Qt::Key_Return);
  TypeKeywords("x");
  ASSERT_GT(Form2->Memo1->Lines()->Count(), 2) << "the window no longer wraps the long line";
  TStrings* keywords = Memo().ColorRules()->Items(0)->Keywords();
  ASSERT_EQ(keywords->Count(), 2);
  EXPECT_EQ(keywords->Get(0), typed);
  EXPECT_EQ(keywords->Get(1), "x");
  Memo().SetText("an averyveryverylongkeyword here");
  EXPECT_EQ(Painted(), (std::vector<KeyRun>{{3, 26, clBlue, 0, 1}}));
}

TEST_F(Marking, TheMarkSwitchTurnsBothRulesOffAndOn) {
  Memo().SetText("<b> html");
  TypeKeywords("html");
  ASSERT_EQ(Painted().size(), 2u);
  Form1->N11->Click();
  EXPECT_FALSE(Form1->N11->Checked());
  EXPECT_FALSE(Memo().ColorRules()->Items(0)->Enabled);
  EXPECT_FALSE(Memo().ColorRules()->Items(1)->Enabled);
  EXPECT_TRUE(Painted().empty());
  Form1->N11->Click();
  EXPECT_TRUE(Form1->N11->Checked());
  EXPECT_EQ(Painted().size(), 2u);
}

// What the user sees: with marking on, the tag and the keyword are red; off, both plain.
TEST_F(Marking, TheMarksAreSeenAndGoneWithTheSwitch) {
  TypeKeywords("html");
  Memo().SetText("<html> html plain text");
  Memo().SetSelStart(22);  // the caret away from the cells looked at
  auto* viewport = static_cast<QAbstractScrollArea*>(Memo().Window())->viewport();
  const Integer h = GetTextMetrics(*Memo().Font()).tmHeight;
  // Red and dark pixels in the cells of characters [from, to).
  auto ink = [&](Integer from, Integer to) {
    Memo().Invalidate();
    const Ink counted = InkOf(viewport->grab().toImage(), Memo(), from, to, h);
    return std::pair<int, int>{counted.red, counted.dark};
  };
  for (bool marked : {true, false, true}) {
    SCOPED_TRACE(marked);
    if (Form1->N11->Checked() != marked) Form1->N11->Click();
    for (auto [from, to] : {std::pair{0, 6}, std::pair{7, 11}}) {
      const auto [red, dark] = ink(from, to);
      EXPECT_EQ(red > 0, marked) << from;
      EXPECT_EQ(dark > 0, !marked) << from;
    }
    EXPECT_GT(ink(12, 17).second, 0);
  }
}

// The screen after the switch or a keyword change, with no repaint asked for, is what a
// full repaint shows: no stale red pixel and no missing one.
TEST_F(Marking, TheSwitchAndTheKeywordsShowOnTheWholeMemoAtOnce) {
  Form1->N16->Click();
  TypeKeywords("html");
  Form1->Show();
  std::string text;
  for (int i = 0; i < 12; ++i) text += "<p>html</p> and more html text\r\n";
  Memo().SetText(text);
  auto* viewport = static_cast<QAbstractScrollArea*>(Memo().Window())->viewport();
  auto shot = [&] {
    QApplication::processEvents();
    return viewport->grab().toImage();
  };
  auto redPixels = [](const QImage& image) {
    return InkIn(image, 0, 0, image.width(), image.height()).red;
  };
  auto fresh = [&] {
    Memo().Invalidate();
    return shot();
  };
  const QImage marked = fresh();
  ASSERT_GT(redPixels(marked), 0);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool red;
  };
  const Step steps[] = {
      {"マーク off", [&] { Form1->N11->Click(); }, false},
      {"マーク on", [&] { Form1->N11->Click(); }, true},
      {"a keyword removed", [&] { QTest::keyClick(Form2->Memo1->Window(), Qt::Key_Backspace); }, true},
      {"the keyword back", [&] { TypeKeywords("l"); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    const QImage seen = shot();
    EXPECT_EQ(redPixels(seen) > 0, s.red);
    EXPECT_TRUE(seen == fresh()) << "part of the memo shows the old colours";
  }
  EXPECT_TRUE(shot() == marked);
}

TEST_F(Marking, KeywordsMarkTheSameWordsInDocumentsOfEitherCodePage) {
  QTemporaryDir dir;
  const QString sjis = dir.filePath("sjis.txt"), utf8 = dir.filePath("utf8.txt");
  Spit(sjis, "a \x95\x5C\x83\x5C b\r\n");  // "a 表ソ b" in Shift-JIS
  Spit(utf8, "a \xE8\xA1\xA8\xE3\x82\xBD b\r\n");
  Form1->N16->Click();
  TypeText(Form2->Memo1->Window(), QString::fromUtf8("表ソ"));
  // Opened one after the other, the keyword window open all the while.
  for (const QString& path : {sjis, utf8, sjis}) {
    SCOPED_TRACE(path.toStdString());
    const bool inSjis = path == sjis;
    Form1->ReadFile(path.toStdString());
    ASSERT_TRUE(WaitFor([] { return !Form1->Reading(); }));
    EXPECT_EQ(SystemCodePage(), inSjis ? CP_SHIFTJIS : CP_UTF8);
    EXPECT_EQ(CodePageToQString(Form2->Memo1->Text()), QString::fromUtf8("表ソ"));
    EXPECT_EQ(Painted(), (std::vector<KeyRun>{{2, inSjis ? 5 : 7, clRed, 0, 1}}));
  }
  SetSystemCodePage(CP_UTF8);
}

}  // namespace
