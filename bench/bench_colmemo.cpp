// The color memo's painting: a full window of keys, and one typed character in a large document.
// Each case runs once per repetition, so the aggregates (median, p99) are over single calls.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"

namespace {

class THost : public TWinControl {
 public:
  THost() : TWinControl(nullptr) { AttachWindow(new QWidget); }
};

const char* const Keywords[] = {"html", "body", "div", "span", "class", "href", "title", "table", "style", "script",
                                "form", "input", "value", "name", "head", "meta", "link", "type", "id", "src"};

// HTML-like lines: tags with attributes around words, some of them keywords.
std::string HtmlText(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 200);
  for (int i = 0; text.size() < bytes; ++i) {
    text += "<div class=\"row" + std::to_string(i % 7) + "\"><span id=\"s" + std::to_string(i) +
            "\">some text with a title and a link</span> and <a href=\"page.html\">value " + std::to_string(i) +
            "</a></div>\r\n";
  }
  return text;
}

struct TScreen {
  // Without Keys the memo has no rule, and paints no key.
  explicit TScreen(const std::string& text, bool Keys = true) {
    host = std::make_unique<THost>();
    host->SetBounds(0, 0, 1024, 768);
    memo = new TColorMemo(host.get());
    memo->SetAlign(alClient);
    memo->Font()->SetName("FixedSys");
    memo->Font()->SetHeight(-16);
    memo->SetWantTabs(true);
    memo->SetScrollBars(ssVertical);
    if (Keys) AddRules();
    host->Window()->show();
    memo->SetText(text);
    QApplication::processEvents();
  }
  void AddRules() {
    TColorRule* words = memo->ColorRules()->Add();
    words->KeyDrawingType = dtKeyShow;
    words->PartWord = true;
    TStringList list;
    for (const char* k : Keywords) list.Add(k);
    words->SetKeywords(&list);
    TColorRule* tags = memo->ColorRules()->Add();
    tags->ZOrder = 1;
    TStringList tag;
    tag.Add("<;>");
    tags->SetKeyBegEndLst(&tag);
  }
  QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(memo->Window())->viewport(); }
  std::unique_ptr<THost> host;
  TColorMemo* memo;
};

double P99(const std::vector<double>& v) {
  std::vector<double> s(v);
  std::sort(s.begin(), s.end());
  return s.empty() ? 0 : s[std::min(s.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(s.size())))];
}

// RedrawKeys over the whole visible text of a full-screen window (no typing).
void BM_RedrawKeysFullWindow(benchmark::State& state) {
  static std::map<std::int64_t, TScreen*> screens;
  TScreen*& screen = screens[state.range(0)];
  if (!screen) screen = new TScreen(HtmlText(static_cast<std::size_t>(state.range(0))));
  screen->memo->CopyWholeText = state.range(1) != 0;
  screen->memo->RedrawKeys(screen->memo, false);  // warm: buffers sized
  for (auto _ : state) screen->memo->RedrawKeys(screen->memo, false);
  state.counters["keys"] = screen->memo->KeyList()->Count();
}

// The whole window painted anew (as after an expose), with the keys and bare: the text alone.
void BM_FullRepaint(benchmark::State& state) {
  static std::map<std::int64_t, TScreen*> screens;
  TScreen*& screen = screens[state.range(0)];
  if (!screen) screen = new TScreen(HtmlText(10u << 20), state.range(0) != 0);
  for (auto _ : state) {
    screen->memo->Invalidate();
    screen->Viewport()->repaint();
  }
  state.counters["keys"] = state.range(0) ? screen->memo->KeyList()->Count() : 0;
}

// One character typed in the middle of a 10 MB document, with the control's own repaint.
void BM_TypeOneCharacter(benchmark::State& state) {
  static TScreen* screen = nullptr;
  if (!screen) {
    screen = new TScreen(HtmlText(10u << 20));
    screen->memo->SetSelStart(5u << 20);
    screen->memo->ScrollCaret();
    QApplication::processEvents();
  }
  screen->memo->CopyWholeText = state.range(0) != 0;
  QWidget* view = screen->memo->Window();
  static int typed = 0;
  for (auto _ : state) {
    // A few characters per line, so that no keystroke wraps its line onto a new one (a new
    // line repaints the whole window by design).
    if (typed++ % 20 == 0) {
      state.PauseTiming();
      TColorMemo& m = *screen->memo;
      m.SetSelStart(m.LineIndex(m.CaretLine() + 1) + 5);
      m.ScrollCaret();
      QApplication::processEvents();
      screen->Viewport()->repaint();
      state.ResumeTiming();
    }
    QTest::keyClick(view, Qt::Key_X);
    screen->Viewport()->repaint();
  }
}

// One character typed on the last line of a 10 MB document with no look-back (KeyMaxHeight 0):
// the first line to scan lies past the last one, so only the caret's line is repainted and
// nothing is scanned.
void BM_TypeOnLastLineNoLookBack(benchmark::State& state) {
  static TScreen* screen = nullptr;
  if (!screen) {
    screen = new TScreen(HtmlText(10u << 20) + "last line");
    screen->memo->ColorRules()->Items(0)->KeyMaxHeight = 0;
    screen->memo->SetSelStart(screen->memo->GetTextLen());
    screen->memo->ScrollCaret();
    QApplication::processEvents();
  }
  QWidget* view = screen->memo->Window();
  static int typed = 0;
  for (auto _ : state) {
    // Back to a short last line now and then, so that no keystroke wraps it.
    if (typed++ % 20 == 0) {
      state.PauseTiming();
      for (int k = 0; k < 20 && typed > 1; ++k) QTest::keyClick(view, Qt::Key_Backspace);
      QApplication::processEvents();
      screen->Viewport()->repaint();
      state.ResumeTiming();
    }
    QTest::keyClick(view, Qt::Key_X);
    screen->Viewport()->repaint();
  }
}

// The same with the whole 10 MB document selected: the selection's record spans it all.
void BM_RedrawKeysAllSelected(benchmark::State& state) {
  static TScreen* screen = nullptr;
  if (!screen) screen = new TScreen(HtmlText(10u << 20));
  screen->memo->SelectAll();
  screen->memo->RedrawKeys(screen->memo, false);
  for (auto _ : state) screen->memo->RedrawKeys(screen->memo, false);
}

}  // namespace

BENCHMARK(BM_RedrawKeysAllSelected)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RedrawKeysFullWindow)
    ->ArgsProduct({{64 << 10, 10 << 20}, {0, 1}})
    ->ArgNames({"bytes", "wholecopy"})
    ->Iterations(1)
    ->Repetitions(300)
    ->ComputeStatistics("p99", P99)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FullRepaint)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("keys")
    ->Iterations(1)
    ->Repetitions(300)
    ->ComputeStatistics("p99", P99)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_TypeOneCharacter)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("wholecopy")
    ->Iterations(1)
    ->Repetitions(500)
    ->ComputeStatistics("p99", P99)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_TypeOnLastLineNoLookBack)
    ->Iterations(1)
    ->Repetitions(30)
    ->ComputeStatistics("p99", P99)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
