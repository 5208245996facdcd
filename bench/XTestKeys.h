#pragma once
// Key presses sent to the X server through XTest, on a connection of the caller's own (Xlib is
// kept out of the callers: its macros clash with Qt's and the program's names).
class TXTestKeys {
 public:
  TXTestKeys() = default;
  ~TXTestKeys();
  TXTestKeys(const TXTestKeys&) = delete;
  TXTestKeys& operator=(const TXTestKeys&) = delete;
  // Connects to $DISPLAY; false without a server that has XTest.
  bool Open();
  // The key code of a key symbol's name ("a", "space", "Return"); 0 when the keyboard has none.
  unsigned Code(const char* Name);
  // Presses or lets go of a key; the request has left for the server when this returns.
  void Send(unsigned Code, bool Down);
  void Click(const char* Name);

 private:
  struct _XDisplay* FDisplay = nullptr;
};
