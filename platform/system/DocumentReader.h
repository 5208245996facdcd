#pragma once
// Reading a document's file: its bytes with CR LF line breaks, read piece by piece with its
// progress and a way to stop, on a thread of its own (TDocumentReader) so that the windows go
// on while a large file comes in. The text is made once, in its final place: no second copy;
// the same pass decides the code page of its bytes.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "rtl/Types.h"
#include "system/FileIO.h"

// One read, on whichever thread runs it.
struct TDocumentRead {
  // Reads the file at Path whole; false when Cancel was set first. Raises EFOpenError or
  // EFReadError naming the file, EFOpenError also as soon as the text with its line breaks
  // as CR LF would be larger than MaxBytes. Progress, when given, hears the bytes read and
  // the file's size (0: not known) after every piece.
  bool Run(const String& Path, const std::atomic<bool>* Cancel = nullptr,
           const std::function<void(std::uint64_t Done, std::uint64_t Size)>& Progress = {});

  // The largest text taken, counted after the line breaks became CR LF.
  std::uint64_t MaxBytes = MaxTextBytes;
  AnsiString Text;
  // The offset in the file of its first NUL byte; npos when it has none.
  std::size_t NulAt = AnsiString::npos;
  // The code page its bytes are in (TCodePageGuess), once read.
  int CodePage = 0;
  // The file's stamp once read; whether it changed meanwhile or was cut (TReadReport).
  TFileStamp Stamp;
  bool Changed = false, Cut = false;
};

class TDocumentReader {
 public:
  // A read of Path, to begin with Start. Done runs on the thread that made the reader, from its
  // event loop, when the read has ended (with the text or an error); never after Cancel or the
  // reader's end. Done may end the reader. Progressed runs there too, now and then, while the
  // read goes on.
  TDocumentReader(const String& Path, std::function<void()> Done, std::function<void()> Progressed = {});
  void Start();
  // Stops the read and waits for its thread.
  ~TDocumentReader();

  const String Path;
  // The share of the file read so far, from 0 to 1; 0 while its size is not known.
  double Progress() const { return FProgress.load(std::memory_order_relaxed); }
  // The bytes read so far, and whether the file's size is known (it is not for some files of
  // the system's, which read on).
  std::uint64_t BytesRead() const { return FBytesRead.load(std::memory_order_relaxed); }
  bool SizeKnown() const { return FSizeKnown.load(std::memory_order_relaxed); }
  // Stops the read; Done will not run.
  void Cancel();
  // True once the read's end has reached the reader's thread (Done ran, or was skipped after
  // Cancel): Result may be asked from then on.
  bool ResultReady() const { return FResultReady; }
  // Once Done has run: the read, whose text the caller takes. Rethrows the read's error.
  TDocumentRead& Result();

 private:
  TDocumentRead FRead;
  std::exception_ptr FError;
  std::atomic<bool> FCancel{false};
  std::atomic<double> FProgress{0.0};
  std::atomic<std::uint64_t> FBytesRead{0};
  std::atomic<bool> FSizeKnown{true};
  bool FResultReady = false;
  std::function<void()> FDone, FProgressed;
  // The worker's words are heard on the reader's thread only while this holds (it is touched
  // on that thread alone).
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  std::thread FThread;
};
