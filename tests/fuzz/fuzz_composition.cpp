// An input method's events on a shown memo: compositions with formats and cursors over any
// ranges, commits, and replacements of any start and length around the caret. Whatever the
// numbers, the memo keeps a caret and a selection within its text, the composition's cursor
// within the composition, and paints.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <cstring>

#include "ColorMemoHost.h"
#include "FuzzApplication.h"
#include "FuzzInput.h"
#include "system/CodePage.h"

namespace {
int Number(TFuzzInput& In) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(In.Byte()) << (8 * i);
  int n;
  std::memcpy(&n, &bits, sizeof n);
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  StartFuzzApplication();
  static TMemoOnScreen* screen = new TMemoOnScreen(300, 160);
  TFuzzInput in(Data, Size);
  const std::uint8_t choice = in.Byte(), caret = in.Byte();
  SetSystemCodePage(choice & 0x80 ? CP_SHIFTJIS : CP_UTF8);
  TRecordingMemo& memo = *screen->Memo;
  memo.SetWordWrap(choice & 1);
  std::string text = in.Part();
  if (text.size() > 2048) text.resize(2048);
  memo.SetText(text);
  const Integer length = memo.GetTextLen();
  memo.SetSelStart(length ? caret * length / 255 : 0);
  QWidget* view = screen->View();
  for (int events = 0; events < 8 && in.Byte() != 0; ++events) {
    const QString preedit = QString::fromUtf8(in.Part());
    const QString commit = QString::fromUtf8(in.Part());
    const int replaceStart = Number(in), replaceLength = Number(in);
    QList<QInputMethodEvent::Attribute> attributes;
    for (int n = in.Byte() & 7; n > 0; --n) {
      const std::uint8_t kind = in.Byte();
      const int start = Number(in), span = Number(in);
      if (kind & 1) {
        attributes.append({QInputMethodEvent::Cursor, start, span, QVariant()});
        continue;
      }
      QTextCharFormat f;
      f.setUnderlineStyle(static_cast<QTextCharFormat::UnderlineStyle>((kind >> 1) % 8));
      if (kind & 16) f.setBackground(Qt::blue);
      if (kind & 32) f.setForeground(Qt::white);
      f.setFontStrikeOut(kind & 64);
      attributes.append({QInputMethodEvent::TextFormat, start, span, QVariant::fromValue(QTextFormat(f))});
    }
    QInputMethodEvent e(preedit, attributes);
    e.setCommitString(commit, replaceStart, replaceLength);
    QApplication::sendEvent(view, &e);
    screen->Grab();
    const Integer len = memo.GetTextLen();
    FUZZ_CHECK(memo.SelStart() >= 0 && memo.SelStart() + memo.SelLength() <= len);
    FUZZ_CHECK(len == static_cast<Integer>(memo.Text().size()));
    const QVariant cursor = view->inputMethodQuery(Qt::ImCursorPosition);
    FUZZ_CHECK(cursor.toInt() >= 0);
  }
  // The next input starts without a composition.
  QInputMethodEvent end;
  QApplication::sendEvent(view, &end);
  return 0;
}
