#pragma once
// The one owner of a file descriptor: closed on every way out, and a close whose failure
// matters can be asked for and checked.
#include <utility>

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int Fd = -1) : FFd(Fd) {}
  TFileDescriptor(TFileDescriptor&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept {
    if (this != &Other) Reset(std::exchange(Other.FFd, -1));
    return *this;
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() { Reset(); }

  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  // Closes the one held (if any) and holds Fd instead.
  void Reset(int Fd = -1);
  // Gives the descriptor up to the caller, who closes it.
  int Release() { return std::exchange(FFd, -1); }
  // Closes it now; false (errno set) when close reports a failure that may have lost a write.
  // Linux releases the descriptor even then, and EINTR is no lost write.
  bool Close();

 private:
  int FFd;
};
