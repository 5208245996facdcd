#pragma once
// The system's font configuration, read on a thread of its own while the start goes on: the
// first text measured (Qt asks fontconfig then) finds it read instead of reading its files
// first. Whoever asks before the reading ends reads for itself, as without it.
#include <thread>

class TFontConfigReading {
 public:
  TFontConfigReading();
  // Waits for the reading to end: Qt frees fontconfig's configuration as it ends.
  ~TFontConfigReading();
  TFontConfigReading(const TFontConfigReading&) = delete;
  TFontConfigReading& operator=(const TFontConfigReading&) = delete;

 private:
  std::thread FThread;
};
