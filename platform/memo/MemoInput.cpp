/*
 * Turns typed characters and input method events into edits of the pane's document, and answers
 * the input method's questions. Char types the pending text of a key. MethodEvent first selects
 * any range the event replaces, then commits, deletes, or clears a selection for a new
 * composition, and always ends by setting the preedit and redrawing. When a composition takes a
 * selection away, FCommitAt keeps where it began for the later commit. Query gives positions as
 * UTF-16 counts within the caret's line, because the input method sees only that line.
 */
#include "memo/MemoInput.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QInputMethod>
#include <QWindow>
#include <QInputMethodEvent>
#include <algorithm>

#include "graphics/GlyphFace.h"
#include "system/CodePage.h"

// For a plain key, Key 0 means the handlers dropped it. A changed Key becomes the pending text as
// the one character with that byte's value.
void TMemoInput::Char(char Key, char Original, bool Plain) {
  if (Plain) {
    if (Key == 0) return;
    if (Key != Original) PendingText = QString(QChar(static_cast<unsigned char>(Key)));
  }
  if (FPane.ReadOnly || PendingText.isEmpty()) return;
  FPane.ReplaceSelection(QStringToCodePage(PendingText), TEditKind::Typing);
}

void TMemoInput::MethodEvent(const QInputMethodEvent& Event) {
  // The line lookups below read the layout, so it must be current.
  FPane.EnsureLayout();
  TMemoDocument& doc = FPane.Doc;
  const TMemoSelection& sel = FPane.Sel;
  const TMemoLayout& layout = FPane.Scroll.Layout;
  TMemoPreedit& preedit = FPane.Caret.Preedit;
  if (!FPane.ReadOnly) {
    // Example: with "abc" before the caret on its line and replacementStart -2, start is 1 and
    // from is the line start plus the bytes of "a". A start past the caret is pulled back to the
    // caret.
    if (Event.replacementLength() > 0 || Event.replacementStart() != 0) {
      // Replace characters around the caret (counted in UTF-16 units of the caret's line).
      const int line = layout.LineFromChar(sel.Caret);
      const Integer ls = layout.LineStart(line);
      const AnsiString before = doc.Substr(ls, sel.Caret - ls);
      const QString qb = CodePageToQString(before);
      // Any numbers may come: worked out wide and kept within the line.
      const int start = static_cast<int>(
          std::clamp<qsizetype>(qb.size() + qsizetype{Event.replacementStart()}, 0, qb.size()));
      const Integer from = ls + static_cast<Integer>(QStringToCodePage(qb.left(start)).size());
      // The rest of the line is added so the replaced range may run past the caret, but never past
      // the line's end.
      const AnsiString after = doc.Substr(sel.Caret, layout.LineEnd(doc.Bytes(), line) - sel.Caret);
      const QString qa = CodePageToQString(before + after);
      const QString removed = qa.mid(start, std::max(0, Event.replacementLength()));
      const Integer count = static_cast<Integer>(QStringToCodePage(removed).size());
      FPane.SetSelection(from, from + count);
    }
    // Only while the caret stands where the selection's removal left it.
    const bool commitAtSelection = FCommitAt > sel.Caret && sel.Empty() && Event.replacementLength() <= 0 &&
                                   Event.replacementStart() == 0 && FCommitAt <= doc.Length() &&
                                   doc.Snap(FCommitAt) == sel.Caret;
    if (!Event.commitString().isEmpty()) {
      preedit.Clear();
      // The commit is inserted with a count of 0 at FCommitAt, not at the caret, so a byte between
      // the two stays before it.
      if (commitAtSelection)
        FPane.Replace(FCommitAt, 0, QStringToCodePage(Event.commitString()), TEditKind::Typing);
      else
        FPane.ReplaceSelection(QStringToCodePage(Event.commitString()), TEditKind::Typing);
      // Only the first commit after the selection was taken uses the saved place.
      FCommitAt = -1;
    } else if (Event.replacementLength() > 0) {
      // A replacement without a commit deletes the range selected above.
      FPane.ReplaceSelection("", TEditKind::Other);
      FCommitAt = -1;
    } else if (!Event.preeditString().isEmpty() && !sel.Empty()) {
      // A composition takes the selection's place, as typing does; what it commits there
      // is undone in one step with it.
      preedit.Clear();
      // Saved before the removal moves the caret.
      FCommitAt = sel.Lo();
      FPane.ReplaceSelection("", TEditKind::SelectionForComposition);
    } else if (Event.preeditString().isEmpty()) {
      // The composition ended with nothing committed, so the saved place goes.
      FCommitAt = -1;
    }
  }
  // This also runs for a read-only memo, so the composition is still shown.
  preedit.Set(Event);
  if (!preedit.IsEmpty()) FPane.ScrollToCaret();
  FPane.Caret.Moved();
  if (FPane.Window()) FPane.Window()->viewport()->update();
}

// Only a window that holds the focus is told; any other window is asked again when the focus comes
// to it.
void TMemoInput::AcceptanceChanged() const {
  QWidget* window = FPane.Window();
  if (!window || QGuiApplication::focusObject() != window) return;
  QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints | Qt::ImQueryInput);
  // Input method modules (fcitx5's, IBus's) look whether the window takes input only when the
  // focus comes to it: it is announced again, as when it came.
  if (QWindow* top = window->window()->windowHandle()) emit top->focusObjectChanged(window);
}

std::optional<QVariant> TMemoInput::Query(Qt::InputMethodQuery Query, bool Enabled) const {
  const TMemoDocument& doc = FPane.Doc;
  const TMemoSelection& sel = FPane.Sel;
  const TMemoLayout& layout = FPane.Scroll.Layout;
  switch (Query) {
    // Read-only turns the input method off.
    case Qt::ImEnabled: return QVariant(Enabled && !FPane.ReadOnly);
    case Qt::ImCursorRectangle: {
      QRect r = FPane.Caret.Rect();
      // The caret's rectangle is moved by the viewport's offset within the window.
      if (FPane.Window()) r.translate(FPane.Window()->viewport()->pos());
      return QVariant(r);
    }
    case Qt::ImFont: return QVariant(FPane.Scroll.Face->Font());
    case Qt::ImHints: return QVariant(static_cast<int>(Qt::ImhMultiLine));
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
      const int line = layout.LineFromChar(sel.Caret);
      const Integer ls = layout.LineStart(line);
      const Integer le = layout.LineEnd(doc.Bytes(), line);
      if (Query == Qt::ImSurroundingText) return QVariant(CodePageToQString(doc.Substr(ls, le - ls)));
      // The anchor is held within the caret's line, the only text the input method was given; in a
      // UTF-8 line, a caret after a two-byte "é" at the line's start answers 1.
      const Integer at = Query == Qt::ImCursorPosition ? sel.Caret : std::clamp(sel.Anchor, ls, le);
      return QVariant(static_cast<int>(CodePageToQString(doc.Substr(ls, std::max<Integer>(0, at - ls))).size()));
    }
    case Qt::ImCurrentSelection: return QVariant(CodePageToQString(doc.Substr(sel.Lo(), sel.Hi() - sel.Lo())));
    case Qt::ImMaximumTextLength: return QVariant();
    // The window's own answer is left to stand.
    default: return std::nullopt;
  }
}
