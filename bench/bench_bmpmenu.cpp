// The bitmap menus: what the main window's four picture faces add to its start-up, to the
// first painted window, and a rebuild of a 16-colour TBmpMenus (16 bitmaps made and applied).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "BmpMenu/BmpMenus.h"
#include "Unit1.h"
#include "rtl/Streams.h"

namespace {

// The main window's menu bar alone: the same entries, with or without their faces, set up as
// the window's layout sets them up.
struct TBarForm {
  // Five top-level items are made; the first four get four "entry" children each, while the bound
  // `i == 4 ? 0 : 4` leaves the fifth with none, and the fourth is then hidden.
  explicit TBarForm(bool Faces) {
    form = std::make_unique<TForm>(nullptr);
    form->Font()->SetName("ＭＳ Ｐゴシック");
    form->Font()->SetHeight(-12);
    auto* menu = new TMainMenu(form.get());
    const char* const top[] = {"ﾌｧｲﾙ", "編集", "けんさく", "文字サイズ", "ウインドウシェード"};
    TMenuItem* items[5];
    for (int i = 0; i < 5; ++i) {
      items[i] = new TMenuItem(form.get());
      items[i]->SetCaption(top[i]);
      menu->Items()->Add(items[i]);
      for (int k = 0; k < (i == 4 ? 0 : 4); ++k) {
        auto* sub = new TMenuItem(form.get());
        sub->SetCaption("entry");
        items[i]->Add(sub);
      }
    }
    items[3]->SetVisible(false);
    if (Faces) {
      const char* const titles[] = {"けんさく ", "編集  ", "ウインドウシェード", "ﾌｧｲﾙ ", ""};
      TBmpMenu* faces[5];
      // Each face reads its picture from the hex text `Form1PictureData[i]`, decoded into a memory
      // stream; the four bindings below pair faces 0 to 3 with items 2, 1, 4 and 0.
      for (int i = 0; i < 5; ++i) {
        faces[i] = new TBmpMenu(form.get());
        faces[i]->Font()->SetCharset(SHIFTJIS_CHARSET);
        faces[i]->Font()->SetHeight(-12);
        faces[i]->Font()->SetName("ＭＳ Ｐゴシック");
        faces[i]->SetStrBmpOpt(sbBmpStr);
        faces[i]->SetTitle(titles[i]);
        faces[i]->SetIsBCopy(true);
        TMemoryStream data(HexToBin(Form1PictureData[i]));
        faces[i]->Picture()->ReadData(data);
      }
      // Both branches set the menu on the form; with faces, the menu is set before any face is
      // bound to its item.
      form->SetMenu(menu);
      faces[0]->SetMenuItem(items[2]);
      faces[1]->SetMenuItem(items[1]);
      faces[2]->SetMenuItem(items[4]);
      faces[3]->SetMenuItem(items[0]);
    } else {
      form->SetMenu(menu);
    }
    form->SetClientWidth(446);
    form->SetClientHeight(305);
  }
  std::unique_ptr<TForm> form;
};

// range(0) comes from Arg(0) or Arg(1), so `faces` picks the bare bar or the bar with its bitmap
// faces, reported under the name "faces".
void BM_BarToFirstPaint(benchmark::State& State) {
  const bool faces = State.range(0) != 0;
  for (auto _ : State) {
    TBarForm f(faces);
    f.form->Show();
    QApplication::processEvents();
    QImage painted = f.form->TopWindow()->grab().toImage();
    benchmark::DoNotOptimize(painted);
    // Deleting the form and letting its events settle happens with the clock paused, so each
    // sample is only build, show and first paint.
    State.PauseTiming();
    f.form.reset();
    QApplication::processEvents();
    State.ResumeTiming();
  }
}
// With Iterations(1), each of the 40 repetitions is one single build, and only the aggregates
// across them are reported.
BENCHMARK(BM_BarToFirstPaint)->Arg(0)->Arg(1)->ArgName("faces")->Iterations(1)->Repetitions(40)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The whole main window, layout and FormCreate included, to its first paint.
void BM_MainWindowToFirstPaint(benchmark::State& State) {
  for (auto _ : State) {
    // CreateForm fills `Form1`, and the delete below clears that window so the next repetition
    // builds the whole window again.
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    QImage painted = Form1->TopWindow()->grab().toImage();
    benchmark::DoNotOptimize(painted);
    State.PauseTiming();
    delete Form1;
    QApplication::processEvents();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowToFirstPaint)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_Rebuild16Colours(benchmark::State& State) {
  // The bar, the "Colours" parent and the TBmpMenus are built and shown once, outside the loop, so
  // only the rebuilds are timed.
  TBarForm f(false);
  auto* parent = new TMenuItem(f.form.get());
  parent->SetName("Colours1");
  parent->SetCaption("Colours");
  f.form->Menu()->Items()->Add(parent);
  auto* menus = new TBmpMenus(f.form.get());
  menus->Font()->SetName("ＭＳ Ｐゴシック");
  menus->Font()->SetHeight(-12);
  menus->SetStrBmpOpt(sbBmpStr);
  menus->SetParentMenuItem(parent);
  f.form->Show();
  QApplication::processEvents();
  Word width = 40;
  for (auto _ : State) {
    // The width alternates 40, 41, 40, …, so every call passes a width that differs from the
    // previous one.
    menus->SetBoxWidth(width = width == 40 ? 41 : 40);
    benchmark::DoNotOptimize(menus->Bitmaps()->Count());
  }
}
BENCHMARK(BM_Rebuild16Colours)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // With overwrite 0, a QT_QPA_PLATFORM already in the environment is kept; otherwise offscreen is
  // used.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int qargc = 1;
  static char arg0[] = "bench_bmpmenu";
  // The application gets only the program name, while the real arguments go to the benchmark
  // library.
  static char* qargv[] = {arg0, nullptr};
  Application->Initialize(qargc, qargv);
  Application->SetExeName("/tmp/bench_bmpmenu/typewriter");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
