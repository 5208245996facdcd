/*
 * Keeps one descriptor, closing it when replaced, and reports whether an explicit close may have
 * lost a write.
 */
#include "system/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

void TFileDescriptor::Reset(int Fd) {
  if (FFd >= 0) ::close(FFd);
  FFd = Fd;
}

bool TFileDescriptor::Close() {
  const int fd = std::exchange(FFd, -1);
  if (fd < 0) return true;
  return ::close(fd) == 0 || errno == EINTR;
}
