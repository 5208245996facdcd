// The edit control on a generated 10 MB document of mixed Japanese and ASCII lines, word wrap
// on, in a 1024x768 window; QPlainTextEdit with the same text in the same run for comparison.
// `bench_memo --memory=memo|plain` measures peak memory above the Qt baseline instead.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCharFormat>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "graphics/GlyphFace.h"
#include "memo/Memo.h"
#include "memo/MemoBuffer.h"
#include "memo/MemoLayout.h"
#include "system/CodePage.h"

namespace {

using Clock = std::chrono::steady_clock;

// Mixed Japanese and ASCII lines of varied length, about 10 MB, CR LF line breaks.
AnsiString MakeDocument() {
  const std::size_t size = 10u * 1024u * 1024u;
  const char* words[] = {"the", "quick", "brown", "fox", "<html>", "<a href=\"x\">", "memo", "editor", "1234", "typewriter",
                         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA",
                         "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xA8",
                         "\xE6\x96\x87\xE7\xAB\xA0\xE3\x80\x82", "\xE3\x80\x81"};
  std::mt19937 rng(42);
  std::string utf8;
  utf8.reserve(size + 1024);
  while (utf8.size() < size) {
    const int n = static_cast<int>(rng() % 60);  // 0 .. 59 words: empty, short and wrapped lines
    for (int i = 0; i < n; ++i) {
      utf8 += words[rng() % std::size(words)];
      if (rng() % 3) utf8 += ' ';
    }
    utf8 += "\r\n";
  }
  return Utf8ToCodePage(utf8);
}

const AnsiString& Document() {
  static const AnsiString doc = MakeDocument();
  return doc;
}

void ShowWindow(QWidget* W) {
  W->resize(1024, 768);
  W->show();
  (void)QTest::qWaitForWindowExposed(W);
  QApplication::processEvents();
}

std::unique_ptr<TMemo> NewMemo() {
  auto memo = std::make_unique<TMemo>(nullptr);
  memo->Font()->SetName("FixedSys");
  memo->Font()->SetHeight(-16);
  memo->SetScrollBars(ssVertical);
  memo->SetBounds(0, 0, 1024, 768);
  ShowWindow(memo->Window());
  return memo;
}

std::unique_ptr<QPlainTextEdit> NewPlain() {
  auto edit = std::make_unique<QPlainTextEdit>();
  edit->setFont(QFont("DejaVu Sans Mono", 12));
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  ShowWindow(edit.get());
  return edit;
}

void Flush() { QApplication::processEvents(); }

void BM_SetTextAndFirstPage_Memo(benchmark::State& state) {
  const AnsiString& doc = Document();
  for (auto _ : state) {
    auto memo = NewMemo();
    const auto t0 = Clock::now();
    memo->SetText(doc);
    memo->Window()->repaint();
    Flush();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    state.counters["lines"] = memo->Lines()->Count();
  }
}
BENCHMARK(BM_SetTextAndFirstPage_Memo)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SetTextAndFirstPage_QPlainTextEdit(benchmark::State& state) {
  const QString text = CodePageToQString(Document());
  for (auto _ : state) {
    auto edit = NewPlain();
    const auto t0 = Clock::now();
    edit->setPlainText(text);
    edit->repaint();
    Flush();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}
BENCHMARK(BM_SetTextAndFirstPage_QPlainTextEdit)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CtrlEndFirstTime_Memo(benchmark::State& state) {
  const AnsiString& doc = Document();
  for (auto _ : state) {
    auto memo = NewMemo();
    memo->SetText(doc);
    Flush();
    const auto t0 = Clock::now();
    QTest::keyClick(memo->Window(), Qt::Key_End, Qt::ControlModifier);
    memo->Window()->repaint();
    Flush();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (memo->SelStart() != memo->GetTextLen()) state.SkipWithError("caret not at the end");
  }
}
BENCHMARK(BM_CtrlEndFirstTime_Memo)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CtrlEndFirstTime_QPlainTextEdit(benchmark::State& state) {
  const QString text = CodePageToQString(Document());
  for (auto _ : state) {
    auto edit = NewPlain();
    edit->setPlainText(text);
    Flush();
    const auto t0 = Clock::now();
    QTest::keyClick(edit.get(), Qt::Key_End, Qt::ControlModifier);
    edit->repaint();
    Flush();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}
BENCHMARK(BM_CtrlEndFirstTime_QPlainTextEdit)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Steps of input in the middle of the document, each handled and repainted; median and p99.
template <typename Make, typename Prepare, typename Step>
void TimedSteps(benchmark::State& state, Make make, Prepare prepare, Step step) {
  auto w = make();
  QWidget* target = prepare(*w);
  std::vector<double> ms;
  std::size_t k = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    step(target, k++);
    Flush();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000.0);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}

// One typed character.
template <typename Make, typename Prepare>
void Keystrokes(benchmark::State& state, Make make, Prepare prepare) {
  TimedSteps(state, make, prepare, [](QWidget* target, std::size_t k) {
    const char keys[] = "abcdefghij ";
    QTest::keyClick(target, keys[k % (sizeof keys - 1)]);
  });
}

// One step of composing a sentence with an input method: its text grows by a character, the
// last clause on the highlight and the others dashed, and starts again after the sentence.
template <typename Make, typename Prepare>
void Compositions(benchmark::State& state, Make make, Prepare prepare) {
  TimedSteps(state, make, prepare, [](QWidget* target, std::size_t k) {
    static const QString sentence = QString::fromUtf8("\xE7\xA7\x81\xE3\x81\xAF\xE6\x97\xA5\xE6\x9C\xAC"
                                                      "\xE8\xAA\x9E\xE3\x82\x92\xE8\xA9\xB1\xE3\x81\x99");
    QTextCharFormat dashed, active;
    dashed.setUnderlineStyle(QTextCharFormat::DashUnderline);
    active.setBackground(QColor(48, 140, 198));
    active.setForeground(QColor(255, 255, 255));
    const int n = static_cast<int>(k % static_cast<std::size_t>(sentence.size())) + 1;
    const int clause = std::max(0, n - 3);
    using A = QInputMethodEvent::Attribute;
    QInputMethodEvent e(sentence.left(n), {A(QInputMethodEvent::TextFormat, 0, clause, QVariant::fromValue(QTextFormat(dashed))),
                                           A(QInputMethodEvent::TextFormat, clause, n - clause, QVariant::fromValue(QTextFormat(active))),
                                           A(QInputMethodEvent::Cursor, clause, 1, QVariant())});
    QApplication::sendEvent(target, &e);
  });
}

// The caret at the start of a line in the middle of the 10 MB document, in view, with the focus.
QWidget* PrepareMidDocument(TMemo& memo) {
  memo.SetText(Document());
  memo.SetSelStart(memo.LineIndex(memo.LineFromChar(memo.GetTextLen() / 2)));
  memo.ScrollCaret();
  memo.Window()->setFocus();
  Flush();
  return memo.Window();
}

QWidget* PrepareMidDocument(QPlainTextEdit& edit) {
  edit.setPlainText(CodePageToQString(Document()));
  QTextCursor c = edit.textCursor();
  c.setPosition(static_cast<int>(edit.document()->characterCount() / 2));
  c.movePosition(QTextCursor::StartOfBlock);
  edit.setTextCursor(c);
  edit.ensureCursorVisible();
  edit.setFocus();
  Flush();
  return &edit;
}

void BM_Keystroke_Memo(benchmark::State& state) {
  Keystrokes(state, [] { return NewMemo(); }, [](TMemo& memo) { return PrepareMidDocument(memo); });
}
BENCHMARK(BM_Keystroke_Memo)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_Keystroke_QPlainTextEdit(benchmark::State& state) {
  Keystrokes(state, [] { return NewPlain(); }, [](QPlainTextEdit& edit) { return PrepareMidDocument(edit); });
}
BENCHMARK(BM_Keystroke_QPlainTextEdit)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_Composition_Memo(benchmark::State& state) {
  Compositions(state, [] { return NewMemo(); }, [](TMemo& memo) { return PrepareMidDocument(memo); });
}
BENCHMARK(BM_Composition_Memo)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_Composition_QPlainTextEdit(benchmark::State& state) {
  Compositions(state, [] { return NewPlain(); }, [](QPlainTextEdit& edit) { return PrepareMidDocument(edit); });
}
BENCHMARK(BM_Composition_QPlainTextEdit)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One wheel notch (three lines), scrolled and the whole page repainted.
void BM_WheelScroll_Memo(benchmark::State& state) {
  auto memo = NewMemo();
  memo->SetText(Document());
  Flush();
  auto* view = static_cast<QAbstractScrollArea*>(memo->Window())->viewport();
  int dir = -120;
  for (auto _ : state) {
    if (memo->FirstVisibleLine() > 3000) dir = 120;
    if (memo->FirstVisibleLine() < 3) dir = -120;
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dir), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    view->repaint();
  }
}
BENCHMARK(BM_WheelScroll_Memo)->Unit(benchmark::kMicrosecond);

// The queries a colouring paint makes for every visible line.
void BM_VisibleLineQueries_Memo(benchmark::State& state) {
  auto memo = NewMemo();
  memo->SetText(Document());
  memo->Perform(EM_SETSEL, static_cast<WPARAM>(memo->GetTextLen() / 2), memo->GetTextLen() / 2);
  memo->Perform(EM_SCROLLCARET);
  const Integer first = memo->FirstVisibleLine();
  const Integer count = memo->VisibleLineCount();
  for (auto _ : state) {
    for (Integer l = first; l < first + count; ++l) {
      const LRESULT s = memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(l));
      benchmark::DoNotOptimize(memo->Perform(EM_LINELENGTH, static_cast<WPARAM>(s)));
      benchmark::DoNotOptimize(memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(s)));
      benchmark::DoNotOptimize(memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(s)));
    }
  }
  state.counters["lines_per_iteration"] = count;
}
BENCHMARK(BM_VisibleLineQueries_Memo)->Unit(benchmark::kMicrosecond);

long PeakKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Peak memory of holding the document (set, first page, last page), above the Qt baseline.
int MeasureMemory(const std::string& Which) {
  auto probe = NewMemo();  // fonts and the first window: part of the baseline
  probe.reset();
  const long base = PeakKb();
  // The caller's own copy, made here, which it hands over as the program does a file it read.
  AnsiString doc = MakeDocument();
  const long withDoc = PeakKb();
  const double docMb = static_cast<double>(doc.size()) / (1024.0 * 1024.0);
  if (Which == "memo") {
    auto memo = NewMemo();
    memo->SetText(std::move(doc));
    Flush();
    QTest::keyClick(memo->Window(), Qt::Key_End, Qt::ControlModifier);
    Flush();
  } else {
    auto edit = NewPlain();
    edit->setPlainText(CodePageToQString(doc));
    Flush();
    QTest::keyClick(edit.get(), Qt::Key_End, Qt::ControlModifier);
    Flush();
  }
  const long peak = PeakKb();
  std::printf("%s: %.1f MB document; peak above the Qt baseline %.1f MB (%.2fx) with the caller's copy of the document "
              "and its generation, %.1f MB (%.2fx) for the control alone\n",
              Which.c_str(), docMb, (peak - base) / 1024.0, (peak - base) / 1024.0 / docMb, (peak - withDoc) / 1024.0,
              (peak - withDoc) / 1024.0 / docMb);
  return 0;
}

// The first screens' wrap as the window's thread does it, reading through the table of pieces:
// the text as read (one piece) and after an edit every kilobyte (a piece boundary each). Read the
// CPU column: the real time of a few milliseconds on a shared machine holds other processes' turns.
const Integer kFirstWrap = 1 << 18;

TGlyphFace& WrapFace() {
  static TGlyphFace face = [] {
    QFont font("monospace");
    font.setPixelSize(16);
    return TGlyphFace(font);
  }();
  return face;
}

void BM_FirstWrapThroughPieces(benchmark::State& state) {
  TMemoBuffer text;
  text.Assign(Document().data(), Document().size());
  if (state.range(0) > 1)
    for (Integer p = kFirstWrap; p > 0; p -= kFirstWrap / static_cast<Integer>(state.range(0))) {
      text.Replace(p, 0, "x", 1);
      text.Replace(p, 1, nullptr, 0);
    }
  TMemoLayout warm;
  warm.Reset(text, &WrapFace(), 1000, kFirstWrap);  // glyphs seen first are not the wrap's cost
  for (auto _ : state) {
    TMemoLayout layout;
    layout.Reset(text, &WrapFace(), 1000, kFirstWrap);
    benchmark::DoNotOptimize(layout.LineCount());
  }
  state.SetBytesProcessed(state.iterations() * kFirstWrap);
}
BENCHMARK(BM_FirstWrapThroughPieces)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);

// The end wrapped ahead, read straight from one run of bytes: the same wrap without the pieces.
void BM_EndWrapFromARun(benchmark::State& state) {
  TMemoBuffer text;
  text.Assign(Document().data(), Document().size());
  Integer bytes = 0;
  for (auto _ : state) {
    TMemoLayout layout;
    layout.Reset(text, &WrapFace(), 1000, 1 << 12);
    layout.WrapEnd(text, kFirstWrap / 2);
    bytes += text.Length() - layout.EndAt();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EndWrapFromARun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--memory=", 9) == 0) return MeasureMemory(argv[i] + 9);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
