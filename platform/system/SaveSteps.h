#pragma once
// The checked steps a safe save is made of (the save's own files use them): every write,
// flush and close is checked, and a failure is thrown as a SaveFault for the save to name.
#include <cstddef>
#include <sys/types.h>

#include "rtl/Types.h"
#include "system/FileDescriptor.h"

namespace save {

// A failed system call; the caller turns it into the message that names the file.
struct SaveFault {
  int Error;
  String Why;  // set instead of Error where no system error describes it
};

[[noreturn]] void Fail(int Error);
[[noreturn]] void Fail(const String& Why);
// "Cannot create Path" with the fault's reason, as one sentence.
String CannotCreate(const String& Path, const SaveFault& Fault);

void WriteAt(int Fd, const char* Bytes, std::size_t Length, off_t At);
void Sync(int Fd);
// Closes Fd now, failing when the close reports a lost write.
void Close(TFileDescriptor& Fd);
// A rename or a new name is only on disk once its folder is. File is a descriptor on the
// file just named there.
void SyncFolder(const String& Folder, int File);
// Copies every byte of one descriptor into another from the start, and cuts the rest.
void CopyContent(int From, int To);

// Extended attributes (ACLs among them) of one file onto another; false if any is refused.
bool CopyAttributes(int From, int To);

// Removes a file on the way out unless told to keep it.
class TRemover {
 public:
  explicit TRemover(String Path) : FPath(std::move(Path)) {}
  TRemover(const TRemover&) = delete;
  TRemover& operator=(const TRemover&) = delete;
  ~TRemover();
  void Keep() { FPath.clear(); }

 private:
  String FPath;
};

}  // namespace save
