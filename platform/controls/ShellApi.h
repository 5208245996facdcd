#pragma once
// Files dropped from the desktop's file manager. A control registered with DragAcceptFiles
// receives WM_DROPFILES (WParam: the drop handle) when files are dropped anywhere on its window.
#include "rtl/Types.h"

class TWinControl;
struct TDropFiles;
using HDROP = TDropFiles*;

void DragAcceptFiles(TWinControl* Wnd, BOOL Accept);
// With iFile 0xFFFFFFFF: the number of files. Otherwise copies the path of file iFile into
// lpszFile (at most cch bytes with the terminating NUL) and returns the bytes copied; with a
// null buffer it returns the path's full length without the NUL.
UINT DragQueryFile(HDROP hDrop, UINT iFile, char* lpszFile, UINT cch);
// The whole path of file iFile (empty past the last file).
String DragQueryFileName(HDROP hDrop, UINT iFile);
// Releases the handle; the platform keeps it alive until the message has been handled.
void DragFinish(HDROP hDrop);
