#include "controls/ShellApi.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "controls/EventGuard.h"
#include "controls/Forms.h"
#include "controls/Messages.h"
#include "graphics/QtBridge.h"
#include "rtl/Consts.h"
#include "rtl/SysUtils.h"

struct TDropFiles {
  std::vector<String> Paths;
};

namespace {

// The path of a file URL as the bytes it names: percent escapes are undone byte for byte, so
// a name that is not UTF-8 (Shift-JIS from an old disk) stays the name of its file.
String LocalPath(const QUrl& Url) {
  String path = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
  const QString host = Url.host();
  if (!host.isEmpty() && host != QLatin1String("localhost")) path = "//" + FromQString(host) + path;
  return path;
}

std::vector<String> LocalFiles(const QMimeData* Data) {
  std::vector<String> paths;
  if (!Data || !Data->hasUrls()) return paths;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) paths.push_back(LocalPath(url));
  return paths;
}

// No file has a name with a NUL (the system would take the part before it) or one longer
// than the system takes; such a drop is refused whole, before anything is opened.
void CheckDroppedNames(const std::vector<String>& Paths) {
  for (const String& p : Paths) {
    if (p.find('\0') != String::npos) throw EFOpenError(SDroppedNameHasNul);
    if (p.size() >= PATH_MAX) throw EFOpenError(SDroppedNameTooLong(p.size()));
  }
}

// Routes drops on registered windows (and anything inside them) to their controls, ahead of
// the child widget under the mouse, as the shell does with a window that accepts files.
class TDropRouter : public QObject {
 public:
  std::map<QWidget*, TWinControl*> Targets;

  TWinControl* TargetFor(QObject* Watched) const {
    if (!Watched->isWidgetType()) return nullptr;
    for (auto* w = static_cast<QWidget*>(Watched); w; w = w->parentWidget()) {
      if (auto it = Targets.find(w); it != Targets.end()) return it->second;
      if (w->isWindow()) break;
    }
    return nullptr;
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const auto type = Event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    TWinControl* target = TargetFor(Watched);
    if (!target) return false;
    auto* de = static_cast<QDropEvent*>(Event);
    std::vector<String> paths = LocalFiles(de->mimeData());
    if (paths.empty()) return false;
    de->setDropAction(Qt::CopyAction);
    de->accept();
    if (type == QEvent::Drop) {
      Guarded([&] {
        CheckDroppedNames(paths);
        TDropFiles drop{std::move(paths)};
        target->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
      });
    }
    return true;
  }
};

TDropRouter& Router() {
  static TDropRouter* router = [] {
    auto* r = new TDropRouter();
    qApp->installEventFilter(r);
    return r;
  }();
  return *router;
}

QWidget* TopOf(TWinControl* Wnd) {
  if (auto* form = dynamic_cast<TForm*>(Wnd)) return form->TopWindow();
  return Wnd->Window();
}

}  // namespace

void DragAcceptFiles(TWinControl* Wnd, BOOL Accept) {
  QWidget* w = TopOf(Wnd);
  if (!w) return;
  auto& targets = Router().Targets;
  if (Accept) {
    targets[w] = Wnd;
    w->setAcceptDrops(true);
    QObject::connect(w, &QObject::destroyed, [w] { Router().Targets.erase(w); });
  } else {
    targets.erase(w);
    w->setAcceptDrops(false);
  }
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, char* lpszFile, UINT cch) {
  if (!hDrop) return 0;
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(hDrop->Paths.size());
  if (iFile >= hDrop->Paths.size()) return 0;
  const String& path = hDrop->Paths[iFile];
  if (!lpszFile) return static_cast<UINT>(path.size());
  if (cch == 0) return 0;
  const std::size_t n = std::min<std::size_t>(path.size(), cch - 1);
  std::memcpy(lpszFile, path.data(), n);
  lpszFile[n] = '\0';
  return static_cast<UINT>(n);
}

String DragQueryFileName(HDROP hDrop, UINT iFile) {
  if (!hDrop || iFile >= hDrop->Paths.size()) return "";
  return hDrop->Paths[iFile];
}

void DragFinish(HDROP) {}
