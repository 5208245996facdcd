#include "memo/MemoLayout.h"

#include <algorithm>
#include <climits>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "graphics/GlyphFace.h"
#include "system/CodePage.h"

namespace {
inline bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// The text as the window's thread wraps it: the table of pieces and the face.
struct TPieceSource {
  const TMemoBuffer& Text;
  TGlyphFace& Face;
  Integer Length() const { return Text.Length(); }
  unsigned char Byte(Integer I) const { return Text.ByteAt(I); }
  char32_t Char(Integer I, int& N) const {
    char tmp[4];
    std::size_t avail;
    const char* p = Text.CharPtr(I, tmp, avail);
    return DecodeChar(p, avail, N);
  }
  int Advance(char32_t C) const { return Face.Advance(C); }
  bool IsWide(char32_t C) const { return Face.IsWide(C); }
};

// A run of bytes as the window's thread wraps it, with the face.
struct TRunSource {
  const char* Data;
  Integer Size;
  int CodePage;
  TGlyphFace& Face;
  Integer Length() const { return Size; }
  unsigned char Byte(Integer I) const { return static_cast<unsigned char>(Data[I]); }
  char32_t Char(Integer I, int& N) const { return DecodeChar(Data + I, static_cast<std::size_t>(Size - I), N, CodePage); }
  int Advance(char32_t C) const { return Face.Advance(C); }
  bool IsWide(char32_t C) const { return Face.IsWide(C); }
};

// Waiting for the thread with more than this left, the window's thread wraps the second half.
constexpr Integer kHelpAbove = 2 << 20;
// Bytes wrapped in advance of a question, so that one answer serves many lines.
constexpr Integer kAskAhead = 1 << 18;
// The wrapping thread hands its lines over after about this many bytes.
constexpr Integer kHandOver = 4 << 20;
}  // namespace

template <class TSource>
TMemoLayout::TNext TMemoLayout::NextLineIn(const TSource& Source, Integer Start, int Width, int Tab) {
  const Integer len = Source.Length();
  const bool wrap = Width > 0;
  int x = 0;
  Integer lastBreak = -1;
  bool prevWide = false;
  Integer i = Start;
  while (i < len) {
    const unsigned char b = Source.Byte(i);
    if (b == '\n') return {i + 1, true, x};
    if (b == '\r') return {(i + 1 < len && Source.Byte(i + 1) == '\n') ? i + 2 : i + 1, true, x};
    int n = 1;
    const char32_t c = b < 0x80 ? b : Source.Char(i, n);
    int w;
    if (c == U'\t') {
      w = Tab - (x % Tab);
    } else {
      w = Source.Advance(c);
      if (w < 0) return {i, false, x, c};
    }
    const bool wide = Source.IsWide(c);
    if (wrap && x + w > Width && i > Start) {
      if (IsBlank(c)) {
        // Blanks hang past the edge; the next line starts after them.
        while (i < len && (Source.Byte(i) == ' ' || Source.Byte(i) == '\t')) ++i;
        if (i < len && Source.Byte(i) == '\n') return {i + 1, true, x};
        if (i < len && Source.Byte(i) == '\r')
          return {(i + 1 < len && Source.Byte(i + 1) == '\n') ? i + 2 : i + 1, true, x};
        return {i, false, x};
      }
      if (wide || prevWide) return {i, false, x};
      if (lastBreak > Start) return {lastBreak, false, x};
      return {i, false, x};
    }
    if (IsBlank(c)) lastBreak = i + n;
    else if ((wide || prevWide) && i > Start) lastBreak = i;
    prevWide = wide;
    x += w;
    i += n;
  }
  return {len, false, x};
}

// The thread that wraps the rest of a text, and what it shares with the window's thread.
struct TMemoLayout::TAside {
  // Set before the thread starts, then read only.
  const char* Data = nullptr;
  Integer Length = 0;
  int Width = 0, Tab = 8, CodePage = CP_UTF8;
  const TGlyphFace* Face = nullptr;  // for IsWide, which reads nothing of it
  std::function<void()> Wake;
  // The thread's own: advances it knows (-1 not yet, -2 asked).
  std::vector<int> Advances = std::vector<int>(0x10000, -1);
  std::unordered_map<char32_t, int> Astral;

  // Shared, under Lock.
  std::mutex Lock;
  std::condition_variable ToWindow, ToThread;
  std::vector<Integer> Made;  // starts of lines, offsets in Data
  int MaxWidth = 0;
  bool Done = false, Woken = false, Stop = false;
  std::vector<char32_t> Questions;
  std::vector<std::pair<char32_t, int>> Answers;
  bool Limited = false;  // Done where Limit stopped it, not at the end
  std::atomic<bool> Stopping{false};
  // Where the thread is, and where it is to stop (a line break's end the window's thread wraps
  // on from; -1 none).
  std::atomic<Integer> Progress{0}, Limit{-1};
  std::thread Thread;

  // The rest as the thread reads it.
  struct TSource {
    TAside& A;
    Integer Length() const { return A.Length; }
    unsigned char Byte(Integer I) const { return static_cast<unsigned char>(A.Data[I]); }
    char32_t Char(Integer I, int& N) const {
      return DecodeChar(A.Data + I, static_cast<std::size_t>(A.Length - I), N, A.CodePage);
    }
    int Advance(char32_t C) const {
      if (C < 0x10000) return A.Advances[C];
      const auto it = A.Astral.find(C);
      return it == A.Astral.end() ? -1 : it->second;
    }
    bool IsWide(char32_t C) const { return A.Face->IsWide(C); }
  };

  void Run();
  // Hands Lines over (and the questions, if any); wakes the window's thread when it is not yet.
  void HandOver(std::vector<Integer>& Lines, int Widest, bool Finished, std::vector<char32_t>&& Asked,
                bool AtLimit = false);
};

void TMemoLayout::TAside::HandOver(std::vector<Integer>& Lines, int Widest, bool Finished, std::vector<char32_t>&& Asked,
                                   bool AtLimit) {
  bool wake;
  {
    std::lock_guard<std::mutex> l(Lock);
    Made.insert(Made.end(), Lines.begin(), Lines.end());
    MaxWidth = std::max(MaxWidth, Widest);
    Done = Finished;
    Limited = AtLimit;
    if (!Asked.empty()) Questions = std::move(Asked);
    wake = !Woken;
    Woken = true;
  }
  Lines.clear();
  ToWindow.notify_all();
  if (wake) Wake();
}

void TMemoLayout::TAside::Run() {
  const TSource source{*this};
  std::vector<Integer> lines;
  int widest = 0;
  Integer s = 0, handed = 0;
  while (!Stopping.load(std::memory_order_relaxed)) {
    const TNext r = NextLineIn(source, s, Width, Tab);
    if (r.Unknown) {
      // Ask for every unknown character a little way ahead, then wait for the answers.
      std::vector<char32_t> asked;
      for (Integer i = s, end = std::min(Length, s + kAskAhead); i < end;) {
        int n = 1;
        const char32_t c = static_cast<unsigned char>(Data[i]) < 0x80 ? Data[i] : source.Char(i, n);
        if (source.Advance(c) == -1) {
          asked.push_back(c);
          if (c < 0x10000) Advances[c] = -2;
          else Astral[c] = -2;
        }
        i += n;
      }
      HandOver(lines, widest, false, std::move(asked));
      std::unique_lock<std::mutex> l(Lock);
      ToThread.wait(l, [this] { return Stop || !Answers.empty(); });
      if (Stop) return;
      for (const auto& [c, w] : Answers) {
        if (c < 0x10000) Advances[c] = w;
        else Astral[c] = w;
      }
      Answers.clear();
      continue;
    }
    widest = std::max(widest, r.LineWidth);
    if (!r.Break && r.Next >= Length) {
      HandOver(lines, widest, true, {});
      return;
    }
    lines.push_back(r.Next);
    s = r.Next;
    // Sequentially consistent with the window's thread, which sets Limit and then reads Progress:
    // either this thread sees the limit or that one sees it passed.
    Progress.store(s);
    // A line break's end is where every wrap from before it starts a line.
    if (s == Limit.load()) {
      HandOver(lines, widest, true, {}, true);
      return;
    }
    if (s - handed >= kHandOver) {
      HandOver(lines, widest, false, {});
      handed = s;
    }
  }
}

TMemoLayout::TNext TMemoLayout::NextLine(const TMemoBuffer& Text, Integer Start) const {
  return NextLineIn(TPieceSource{Text, *FFace}, Start, FWidth, FFace->TabWidth());
}

TMemoLayout::TMemoLayout() = default;
TMemoLayout::~TMemoLayout() { DropAside(); }

TMemoLayout& TMemoLayout::operator=(TMemoLayout&& Other) noexcept {
  DropAside();
  FAside = std::move(Other.FAside);
  FAsideAt = Other.FAsideAt;
  FStarts = std::move(Other.FStarts);
  FPending = Other.FPending;
  FEnd = Other.FEnd;
  FFace = Other.FFace;
  FWidth = Other.FWidth;
  FMaxWidth = Other.FMaxWidth;
  return *this;
}

bool TMemoLayout::WrapAside(const TMemoBuffer& Text, std::function<void()> Wake) {
  if (FAside) return true;
  if (FPending < 0) return false;
  char tmp[4];
  std::size_t avail;
  const char* p = Text.CharPtr(FPending, tmp, avail);
  if (p == tmp || avail != static_cast<std::size_t>(Text.Length() - FPending)) return false;
  FAside = std::make_unique<TAside>();
  TAside& a = *FAside;
  a.Data = p;
  a.Length = Text.Length() - FPending;
  a.Width = FWidth;
  a.Tab = FFace->TabWidth();
  a.CodePage = SystemCodePage();
  a.Face = FFace;
  a.Wake = std::move(Wake);
  for (char32_t c = 0; c < 0x80; ++c) a.Advances[c] = FFace->Advance(c);
  // The lines wrapped ahead are not wrapped again.
  if (FEnd >= 0) a.Limit.store(FEnd - FPending);
  FAsideAt = 0;
  a.Thread = std::thread([&a] { a.Run(); });
  return true;
}

bool TMemoLayout::Take(const TMemoBuffer& Text) {
  if (!FAside) return false;
  TAside& a = *FAside;
  std::vector<Integer> made;
  std::vector<char32_t> questions;
  bool done, limited;
  int widest;
  {
    std::lock_guard<std::mutex> l(a.Lock);
    made.swap(a.Made);
    questions.swap(a.Questions);
    done = a.Done;
    limited = a.Limited;
    widest = a.MaxWidth;
    a.Woken = false;
  }
  if (!questions.empty()) {
    std::vector<std::pair<char32_t, int>> answers;
    for (const char32_t c : questions) answers.emplace_back(c, FFace->Advance(c));
    {
      std::lock_guard<std::mutex> l(a.Lock);
      a.Answers = std::move(answers);
    }
    a.ToThread.notify_all();
  }
  FMaxWidth = std::max(FMaxWidth, widest);
  const bool came = !made.empty();
  if (came) {
    // The thread counts from the start of its run, which has moved with the edits above it.
    const Integer shift = FPending - FAsideAt;
    FAsideAt = made.back();
    for (Integer& m : made) m += shift;
    const int line = PendingLine() + 1;
    FPending = made.back();
    PutRest(line, made, Text.Length());
  }
  if (done) {
    // Stopped at its limit, the thread leaves the rest to the window's thread.
    if (!limited) FPending = -1;
    a.Thread.join();
    FAside.reset();
  } else if (FPending < 0) {
    // It reached the lines wrapped ahead (past a limit set too late): what follows is known.
    DropAside();
  }
  return came || done;
}

void TMemoLayout::FinishAside(const TMemoBuffer& Text) {
  if (!FAside) return;
  // With much left, the window's thread wraps the second half meanwhile, from a line break's end
  // on, and the thread stops there: the two halves finish in either order.
  TAside& a = *FAside;
  const Integer at = a.Progress.load();
  // The rest ends where the lines wrapped ahead start (offsets in the thread's run).
  const Integer restEnd = FEnd >= 0 ? FEnd - (FPending - FAsideAt) : a.Length;
  Integer split = -1;
  if (restEnd - at > kHelpAbove) {
    const char* mid = a.Data + at + (restEnd - at) / 2;
    const auto* nl = static_cast<const char*>(std::memchr(mid, '\n', static_cast<std::size_t>(a.Data + restEnd - mid)));
    if (nl && nl + 1 < a.Data + restEnd) {
      split = static_cast<Integer>(nl + 1 - a.Data);
      a.Limit.store(split);
    }
  }
  std::vector<Integer> second;
  int secondWidest = 0;
  if (split >= 0) {
    const TRunSource source{a.Data, a.Length, a.CodePage, *FFace};
    for (Integer s = split;;) {
      const TNext r = NextLineIn(source, s, FWidth, FFace->TabWidth());
      secondWidest = std::max(secondWidest, r.LineWidth);
      if (!r.Break && r.Next >= a.Length) break;
      second.push_back(r.Next);
      s = r.Next;
      if (s >= restEnd) break;
    }
  }
  Integer runAt = 0;
  while (FAside) {
    {
      std::unique_lock<std::mutex> l(a.Lock);
      a.ToWindow.wait(l, [&a] { return a.Done || !a.Questions.empty(); });
    }
    runAt = FPending - FAsideAt;
    Take(Text);
  }
  // The thread stopped at the split (it had not passed it): the second half follows.
  if (split >= 0 && FPending >= 0 && FPending - runAt == split) {
    for (Integer& t : second) t += runAt;
    FMaxWidth = std::max(FMaxWidth, secondWidest);
    const bool toTheEnd = FEnd < 0;
    PutRest(PendingLine() + 1, second, Text.Length());
    if (toTheEnd) FPending = -1;
  }
}

void TMemoLayout::DropAside() {
  if (!FAside) return;
  {
    std::lock_guard<std::mutex> l(FAside->Lock);
    FAside->Stop = true;
  }
  FAside->Stopping.store(true, std::memory_order_relaxed);
  FAside->ToThread.notify_all();
  FAside->Thread.join();
  FAside.reset();
}

void TMemoLayout::PutRest(int Line, std::vector<Integer>& Starts, Integer TextLength) {
  bool reached = false;
  if (FEnd >= 0) {
    const auto at = std::lower_bound(Starts.begin(), Starts.end(), FEnd);
    reached = at != Starts.end();
    Starts.erase(at, Starts.end());
  }
  if (!Starts.empty()) FStarts.Replace(Line, Line, Starts, TextLength);
  if (reached) {
    FPending = -1;
    FEnd = -1;
  }
}

bool TMemoLayout::WrapEnd(const TMemoBuffer& Text, Integer Back) {
  if (FPending < 0) return true;
  const Integer len = Text.Length();
  // Wrapped ahead up to here: the end, or more of it before the lines wrapped ahead already.
  const Integer top = FEnd >= 0 ? FEnd : len;
  // Where the rest is wrapped to: by the thread, whose lines may not all be taken yet.
  const Integer runStart = FPending - FAsideAt;
  const Integer reached = FAside ? runStart + FAside->Progress.load() : FPending;
  if (top - reached <= 2 * Back) return false;
  // The last line break's end at least Back bytes before the top, looked for over Back bytes.
  Integer from = -1;
  const Integer lo = top - 2 * Back;
  char tmp[4];
  std::size_t avail;
  const char* p = Text.CharPtr(lo, tmp, avail);
  if (p != tmp && avail >= static_cast<std::size_t>(Back)) {
    if (const void* nl = memrchr(p, '\n', static_cast<std::size_t>(Back)))
      from = lo + static_cast<Integer>(static_cast<const char*>(nl) - p) + 1;
  } else {
    for (Integer i = top - Back - 1; i >= lo; --i)
      if (Text.ByteAt(i) == '\n') {
        from = i + 1;
        break;
      }
  }
  if (from < 0) return false;
  std::vector<Integer> ends{from};
  int widest = 0;
  // Lines from Start (at Base in the text) to the top: no line passes it, a line break's end.
  auto wrap = [&](const auto& Source, Integer Start, Integer Base) {
    for (Integer s = Start;;) {
      const TNext r = NextLineIn(Source, s, FWidth, FFace->TabWidth());
      widest = std::max(widest, r.LineWidth);
      if (!r.Break && r.Next >= Source.Length()) break;
      if (FEnd >= 0 && Base + r.Next >= FEnd) break;
      ends.push_back(Base + r.Next);
      s = r.Next;
    }
  };
  // Read straight from the bytes where they lie in one run, as mostly they do.
  const char* run = Text.CharPtr(from, tmp, avail);
  if (run != tmp && avail >= static_cast<std::size_t>(top - from))
    wrap(TRunSource{run, top - from, SystemCodePage(), *FFace}, 0, from);
  else
    wrap(TPieceSource{Text, *FFace}, from, 0);
  if (FAside) {
    // The thread stops there (a limit is only a saving: lines it makes past the end wrapped ahead
    // are left); if it has got there already, it is nearly done.
    if (FAside->Progress.load() >= from - runStart) return false;
    FAside->Limit.store(from - runStart);
  }
  FMaxWidth = std::max(FMaxWidth, widest);
  const int line = PendingLine() + 1;
  FEnd = from;
  FStarts.Replace(line, line, ends, len);
  return true;
}

int TMemoLayout::RestLines() const {
  if (FPending < 0) return 0;
  const Integer len = FStarts.TextLength();
  const Integer restEnd = FEnd >= 0 ? FEnd : len;
  const double wrappedBytes = static_cast<double>(FPending + (len - restEnd));
  const int wrappedLines = FStarts.Count() - 1;
  if (wrappedBytes <= 0 || wrappedLines <= 0) return 1;
  const double guess = static_cast<double>(restEnd - FPending) * wrappedLines / wrappedBytes;
  return static_cast<int>(std::clamp(guess, 1.0, static_cast<double>(INT_MAX / 2)));
}

bool TMemoLayout::DeletesRest(Integer Pos, Integer Length) const {
  // The rest ends where the lines wrapped ahead start, or at the text's end.
  return FPending >= 0 && Pos <= FPending && Pos + Length >= (FEnd >= 0 ? FEnd : FStarts.TextLength());
}

void TMemoLayout::StopAside(const TMemoBuffer& Text) {
  Take(Text);
  DropAside();
}

void TMemoLayout::Reset(const TMemoBuffer& Text, TGlyphFace* Face, int Width, Integer First) {
  DropAside();
  FFace = Face;
  FWidth = Width;
  FMaxWidth = 0;
  FPending = 0;
  FEnd = -1;
  std::vector<Integer> starts{0};
  Wrap(Text, First, starts);
  FStarts.Assign(std::move(starts), Text.Length());
}

bool TMemoLayout::Extend(const TMemoBuffer& Text, Integer Budget) {
  if (FAside) FinishAside(Text);
  if (FPending < 0) return true;
  std::vector<Integer> fresh;
  const int line = PendingLine() + 1;
  Wrap(Text, Budget, fresh);
  PutRest(line, fresh, Text.Length());
  return FPending < 0;
}

void TMemoLayout::Wrap(const TMemoBuffer& Text, Integer Budget, std::vector<Integer>& Starts) {
  const Integer len = Text.Length();
  const std::int64_t stop = std::int64_t{FPending} + Budget;
  Integer s = FPending;
  for (;;) {
    if (s >= stop) {
      FPending = s;
      return;
    }
    TNext r = NextLine(Text, s);
    FMaxWidth = std::max(FMaxWidth, r.LineWidth);
    if (!r.Break && r.Next >= len) {
      FPending = -1;
      return;
    }
    Starts.push_back(r.Next);
    s = r.Next;
    // The lines wrapped ahead follow from here (PutRest joins them).
    if (FEnd >= 0 && s >= FEnd) {
      FPending = s;
      return;
    }
  }
}

TMemoLayout::TChange TMemoLayout::Edit(const TMemoBuffer& Text, Integer Pos, Integer OldLength, Integer NewLength) {
  const Integer delta = NewLength - OldLength;
  const Integer oldEnd = Pos + OldLength;
  const Integer len = Text.Length();
  if (DeletesRest(Pos, OldLength)) {
    // Its one line is an ordinary line now, within the edit: the rewrap below replaces it and
    // meets the lines wrapped ahead behind the edit, or the text's end.
    DropAside();
    FPending = -1;
    FEnd = -1;
  }
  // An edit in the rest or the line break before the lines wrapped ahead leaves those lines
  // without a known place (the view completes the layout before one).
  if (FEnd >= 0 && Pos < FEnd && oldEnd >= FPending) {
    FStarts.Replace(FStarts.LineOf(FEnd), FStarts.Count(), {}, len - delta);
    FEnd = -1;
  }
  // An edit in the lines wrapped ahead leaves the rest as it is.
  const bool inEnd = FEnd >= 0 && Pos >= FEnd;
  // An edit in the rest leaves the thread wrapping old bytes (the view stops it before).
  if (FAside && !inEnd && oldEnd >= FPending) DropAside();
  const int k = LineFromChar(Pos);
  // A word may move up to the line before, so rewrap from two lines above; not above a line
  // break's end, which no word passes.
  const int r = inEnd ? std::max(FStarts.LineOf(FEnd), k - 2) : std::max(0, k - 2);
  const int count = FStarts.Count();
  const int pendingLine = PendingLine();
  bool reachedRest = false;
  std::vector<Integer> fresh;
  int j = r + 1;  // next old start to compare with
  bool synced = false;
  // Where the text not wrapped yet starts after the edit: the rewrap goes no further. An edit in
  // that text leaves its start in place, but may still pull a word up onto the line before.
  const std::int64_t pending = FPending < 0 || inEnd ? -1 : Pos > FPending ? FPending : std::int64_t{FPending} + delta;
  Integer s = FStarts[r];
  for (;;) {
    TNext nx = NextLine(Text, s);
    FMaxWidth = std::max(FMaxWidth, nx.LineWidth);
    if (!nx.Break && nx.Next >= len) {
      if (!inEnd) FPending = -1;
      break;
    }
    const Integer n = nx.Next;
    // Old starts behind the edit are valid again once a new break meets one of them.
    while (j < count && (FStarts[j] < oldEnd || FStarts[j] + delta < n)) ++j;
    if (j < count && FStarts[j] + delta == n) {
      synced = true;
      break;
    }
    fresh.push_back(n);
    s = n;
    if (pending >= 0 && n >= pending) {
      // The old last line is replaced; the text not wrapped yet starts at this new line, where
      // the thread wrapping it did not start.
      DropAside();
      FPending = n;
      reachedRest = true;
      break;
    }
  }
  if (synced && FPending >= 0 && !inEnd) FPending += delta;
  if (FEnd >= 0 && !inEnd) FEnd += delta;
  const int oldFrom = r + 1;
  // Reaching the rest replaces the line that stood for it, not the lines wrapped ahead.
  const int oldTo = synced ? j : reachedRest ? pendingLine + 1 : count;
  const int oldCount = oldTo - oldFrom;
  TChange change;
  change.CountChanged = oldCount != static_cast<int>(fresh.size());
  change.FirstLine = r;
  change.EndLine = r + 1 + static_cast<int>(fresh.size());
  // Which of the rewrapped lines really changed: skip leading ones that stayed as they were.
  for (int i = 0; i < std::min(oldCount, static_cast<int>(fresh.size())); ++i) {
    if (FStarts[oldFrom + i] != fresh[static_cast<std::size_t>(i)] || fresh[static_cast<std::size_t>(i)] > Pos) break;
    change.FirstLine = r + 1 + i;
  }
  FStarts.Replace(oldFrom, oldTo, fresh, len);
  if (change.FirstLine > k) change.FirstLine = k;
  return change;
}

Integer TMemoLayout::LineEnd(const TMemoBuffer& Text, int Line) const {
  Integer e = Line + 1 < LineCount() ? FStarts[Line + 1] : Text.Length();
  const Integer s = FStarts[Line];
  if (e > s && Text.ByteAt(e - 1) == '\n') {
    --e;
    if (e > s && Text.ByteAt(e - 1) == '\r') --e;
  } else if (e > s && Text.ByteAt(e - 1) == '\r') {
    --e;
  }
  return e;
}

int TMemoLayout::LineFromChar(Integer Offset) const {
  return FStarts.LineOf(Offset);
}

int TMemoLayout::Measure(const TMemoBuffer& Text, Integer LineStart, Integer To) const {
  const int tab = FFace->TabWidth();
  int x = 0;
  Integer i = LineStart;
  char tmp[4];
  while (i < To) {
    const unsigned char b = Text.ByteAt(i);
    int n = 1;
    char32_t c = b;
    if (b >= 0x80) {
      std::size_t avail;
      const char* p = Text.CharPtr(i, tmp, avail);
      c = DecodeChar(p, avail, n);
    }
    if (c == U'\r' || c == U'\n') break;  // a line break takes no room
    x += c == U'\t' ? tab - (x % tab) : FFace->Advance(c);
    i += n;
  }
  return x;
}
