// Hostile memo.ini files through the program's start: numbers far out of range and a huge
// font name must give a window that fits the desktop, takes typing, closes and stores its
// settings in the usual form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "Unit2.h"
#include "system/CodePage.h"

namespace {

class HostileSettings : public ::testing::Test {
 protected:
  // The test writes memo.ini into this directory; SetUp also points ExeName into it.
  QTemporaryDir dir;

  void SetUp() override {
    // The UTF-8 code page is set before the application starts.
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetTitle("Morva TypeWriter");
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    Application->SetParams({});
    ModalAnswer::Reset();
  }
  void TearDown() override {
    delete Form2;
    delete Form1;
    // Any dialog whose kind starts with "unexpected" fails the test.
    for (const SeenModal& m : ModalAnswer::Seen())
      EXPECT_FALSE(m.Kind.startsWith("unexpected")) << "unexpected dialog: " << m.Text.toStdString();
  }

  void WriteIni(const std::string& bytes) {
    QFile f(dir.filePath("memo.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  QString ReadIni() {
    QFile f(dir.filePath("memo.ini"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
  }
};

TEST_F(HostileSettings, OutOfRangeValuesGiveAUsableWindowThatStoresItsSettings) {
  struct Case {
    const char* name;
    std::string data;  // lines of section data
  };
  // A font name of one mebibyte: 1 << 20 = 1048576 bytes.
  const std::string hugeName(1 << 20, 'F');
  const Case cases[] = {
      {"font size 50000", "fontsize=50000\n"},
      {"font size 100000", "fontsize=100000\n"},
      {"font size 2147483647", "fontsize=2147483647\n"},
      {"font size -100000", "fontsize=-100000\n"},
      {"font size -2147483648", "fontsize=-2147483648\n"},
      {"font size 0", "fontsize=0\n"},
      {"huge window", "width=99999999\nheight=99999999\n"},
      {"largest integers", "width=2147483647\nheight=0x7FFFFFFF\n"},
      {"zero window", "width=0\nheight=0\n"},
      {"negative window", "width=-500\nheight=-2147483648\n"},
      {"a font name of a megabyte", "fontname=" + hugeName + "\n"},
      {"everything at once", "width=-1\nheight=99999999\nfontname=" + hugeName + "\nfontsize=2147483647\n"},
  };
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A comment line before the section and an unknown key after the case data must both survive
    // the save.
    WriteIni("; kept\n[data]\n" + c.data + "other=kept\n");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    QApplication::processEvents();

    // The window must be a usable size, at least 51 x 21, yet no larger than the desktop.
    EXPECT_GT(Form1->Width(), 50);
    EXPECT_GT(Form1->Height(), 20);
    EXPECT_LE(Form1->Width(), desktop.width());
    EXPECT_LE(Form1->Height(), desktop.height());
    EXPECT_LE(Form1->TopWindow()->width(), desktop.width());
    EXPECT_LE(Form1->TopWindow()->height(), desktop.height());
    const QFontInfo shown(Form1->Memo1->Window()->font());
    EXPECT_GT(shown.pixelSize(), 0);
    EXPECT_LE(shown.pixelSize(), desktop.height());
    // Whatever name is stored, the memo's font name is at most 31 bytes.
    EXPECT_LE(Form1->Memo1->Font()->Name().size(), 31u);

    // Typing must reach the memo even with the extreme settings.
    QTest::keyClicks(Form1->Memo1->Window(), "abc");
    QApplication::processEvents();
    EXPECT_EQ(Form1->Memo1->Text(), "abc");
    Form1->Memo1->SetModified(false);
    Form1->Close();
    QApplication::processEvents();
    EXPECT_FALSE(Form1->TopWindow()->isVisible());

    const QString ini = ReadIni();
    const QRegularExpression format(
        "^; kept\n\\[data\\]\n(width=-?\\d+\n|height=-?\\d+\n|fontname=[^\n]{1,31}\n|fontsize=-?\\d+\n|other=kept\n){5}$");
    EXPECT_TRUE(format.match(ini).hasMatch()) << ini.left(300).toStdString();
    // Each key is checked separately, because the pattern alone would also accept a repeated key
    // in place of a missing one.
    for (const char* key : {"width=", "height=", "fontname=", "fontsize="}) EXPECT_TRUE(ini.contains(key)) << key;
    delete Form2;
    delete Form1;
  }
}

}  // namespace
