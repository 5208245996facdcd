#pragma once
// The platform's own messages, in the program's language (Japanese): what its exceptions
// say and the captions of its standard message boxes. One place for all of them, so every
// part of the platform words the same failure the same way. File names and the system's
// reasons are passed in and kept as they are.
#include <string>
#include <vector>

#include "rtl/Types.h"

// Every message is made of sentences that end in "。" (or "?"), never two stops in a row.
// Text ending in a stop as it is, otherwise with "。" added ("." to a text all in ASCII).
String SSentence(const String& Text);
// The system's reason for a failed file operation (an errno value), without a stop: in
// Japanese for the reasons users meet, the system's own text for the rest.
String SysErrorMessage(int ErrorCode);
// Files.
String SFOpenError(const String& FileName);    // a file that cannot be opened for reading
String SFReadError(const String& FileName);    // a file that cannot be read to its end
String SFCreateError(const String& FileName);  // a file that cannot be created or written
extern const char* const SIsAFolder;
extern const char* const SNotARegularFile;
extern const char* const SFileTooLarge;
// Streams and the pictures read from them.
extern const char* const SReadError;
extern const char* const SWriteError;
extern const char* const SInvalidBinary;
String SClassNotFound(const String& ClassName);
extern const char* const SInvalidBitmap;
extern const char* const SInvalidIcon;
extern const char* const SChangeIconSize;
// A save that could not keep the old content aside, or that kept it aside in Backup. Reason
// is a sentence, with or without its stop.
String SNoBackup(const String& Reason);
String SOldContentKeptIn(const String& Reason, const String& Backup);
// The settings file.
String SIniFileWriteError(const String& FileName);
// Objects and lists.
String SAssignError(const String& SourceName, const String& DestName);
String SListIndexError(Integer Index);
String SListCountError(Integer Count);
String SListCapacityError(Integer Capacity);
extern const char* const SMemoTextTooLarge;
extern const char* const SInvalidCast;
// Component names.
String SInvalidName(const String& Name);
String SDuplicateName(const String& Name);
extern const char* const SUnknownError;
// No display to show the program on.
String SDisplayUnreachable(const String& Display);
extern const char* const SNoDisplay;
extern const char* const SNeedsDesktop;
// TYPEWRITER_CODEPAGE holds a value that names no code page the program knows; it uses
// CodePage (932 or 65001) instead.
String SUnknownCodePage(const String& Value, int CodePage);
// Captions of the standard message boxes (warning, error, information, confirmation).
extern const char* const SMsgDlgWarning;
extern const char* const SMsgDlgError;
extern const char* const SMsgDlgInformation;
extern const char* const SMsgDlgConfirm;
// Saving against other users and other programs, and names that no file can have.
String SForeignLink(const String& Link);  // another user's link in a folder others may write
extern const char* const SLinkNotWrittenThrough;
String SFileChangedOnDisk(const String& FileName);  // a question: overwrite another program's change?
String SBackupsLeft(const std::vector<String>& Backups);
extern const char* const SDroppedNameHasNul;
String SDroppedNameTooLong(std::size_t Bytes);
// A folder that must be the user's alone and is not; Reason is one of the three below.
String SFolderNotPrivate(const String& Folder, const String& Reason);
extern const char* const SFolderIsALink;
extern const char* const SNotAFolder;
extern const char* const SForeignFolder;
