#include "system/DocumentReader.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rtl/Consts.h"
#include "rtl/SysUtils.h"
#include "system/CodePage.h"
#include "system/CodePageGuess.h"
#include "system/LineBreaks.h"

bool TDocumentRead::Run(const String& Path, const std::atomic<bool>* Cancel,
                        const std::function<void(std::uint64_t Done, std::uint64_t Size)>& Progress) {
  TLineBreakNormalizer breaks;
  TCodePageGuess guess;
  TReadReport report;
  std::uint64_t size = 0, done = 0;
  // A slice at a time, its code page looked at while what was just written is still in the
  // processor's nearest cache.
  constexpr std::size_t kSlice = 64 * 1024;
  const bool read = ReadFilePieces(
      Path, MaxBytes, &report,
      [&](std::uint64_t Size) {
        size = Size;
        // Room for the breaks that grow: kept as capacity only, it costs no memory until
        // written, and the memo later takes what is left as the room for its edits. Never
        // more than the largest text and a slice's breaks: it grows no further.
        Text.reserve(static_cast<std::size_t>(std::min(Size + Size / 2 + 64, MaxBytes + 2 * kSlice)));
      },
      [&](const char* Bytes, std::size_t Length) {
        if (Cancel && Cancel->load(std::memory_order_relaxed)) return false;
        if (NulAt == AnsiString::npos)
          if (const void* nul = std::memchr(Bytes, 0, Length))
            NulAt = static_cast<std::size_t>(done) + static_cast<std::size_t>(static_cast<const char*>(nul) - Bytes);
        for (std::size_t at = 0; at < Length; at += kSlice) {
          breaks.Append(Text, Bytes + at, std::min(kSlice, Length - at));
          // Refused as soon as the text outgrows the memo, not once all of it is in memory.
          if (Text.size() > MaxBytes) throw EFOpenError(SSentence(SFOpenError(Path) + SFileTooLarge));
          guess.Read(Text);
        }
        done += Length;
        if (Progress) Progress(done, size);
        return true;
      });
  if (!read) return false;
  CodePage = guess.Finish(Text, DefaultCodePage());
  Stamp = report.Stamp;
  Changed = report.Changed;
  Cut = report.Cut;
  return true;
}

TDocumentReader::TDocumentReader(const String& Path, std::function<void()> Done, std::function<void()> Progressed)
    : Path(Path), FDone(std::move(Done)), FProgressed(std::move(Progressed)) {}

void TDocumentReader::Start() {
  if (FThread.joinable() || FResultReady) return;
  // Words to the application's thread, where the reader lives: they are heard only while it does.
  QObject* receiver = QCoreApplication::instance();
  std::shared_ptr<bool> alive = FAlive;
  FThread = std::thread([this, receiver, alive] {
    double told = 0.0;
    std::uint64_t toldBytes = 0;
    auto progress = [&](std::uint64_t Done, std::uint64_t Size) {
      FBytesRead.store(Done, std::memory_order_relaxed);
      if (Size == 0) {
        // Its size not known: a word for every few megabytes read.
        FSizeKnown.store(false, std::memory_order_relaxed);
        if (Done - toldBytes < (4u << 20)) return;
        toldBytes = Done;
      } else {
        const double share = std::min(1.0, static_cast<double>(Done) / static_cast<double>(Size));
        FProgress.store(share, std::memory_order_relaxed);
        // A word to the reader's thread for every percent read, not for every piece.
        if (share - told < 0.01) return;
        told = share;
      }
      QMetaObject::invokeMethod(
          receiver, [this, alive] { if (*alive && !FCancel && FProgressed) FProgressed(); }, Qt::QueuedConnection);
    };
    bool ended = true;
    try {
      ended = FRead.Run(this->Path, &FCancel, progress);
    } catch (...) {
      FError = std::current_exception();
    }
    if (!ended) return;
    QMetaObject::invokeMethod(
        receiver,
        [this, alive] {
          if (!*alive) return;
          FThread.join();
          FResultReady = true;
          if (!FCancel && FDone) FDone();
        },
        Qt::QueuedConnection);
  });
}

TDocumentReader::~TDocumentReader() {
  Cancel();
  if (FThread.joinable()) FThread.join();
  // Words still on their way find the reader gone.
  *FAlive = false;
}

void TDocumentReader::Cancel() { FCancel = true; }

TDocumentRead& TDocumentReader::Result() {
  if (FError) std::rethrow_exception(FError);
  return FRead;
}
