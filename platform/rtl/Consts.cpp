/*
 * Builds the platform's interface messages as Japanese text: fixed sentences as constants, and
 * functions that splice file names, numbers and system reasons into them. EndsWithStop looks for a
 * Japanese or ASCII full stop, question mark or exclamation mark at the end of a text. SSentence,
 * SNoBackup, SOldContentKeptIn and SFolderNotPrivate rely on it so that joined sentences end with
 * a single stop. SysErrorMessage turns the errno values users usually meet into Japanese reasons
 * without a stop and falls back to strerror for the rest.
 */
#include "rtl/Consts.h"

#include <cerrno>
#include <cstring>

namespace {
// Compares the last bytes of Text with each stop's bytes; "。" is three bytes in UTF-8 while "." is
// one, so the length comes from strlen. An empty Text matches no stop.
bool EndsWithStop(const String& Text) {
  for (const char* stop : {"。", "？", "！", ".", "?", "!"}) {
    const std::size_t n = std::strlen(stop);
    // The size test must come first: when Text is shorter than the stop, Text.size() - n wraps
    // around, and compare would throw std::out_of_range.
    if (Text.size() >= n && Text.compare(Text.size() - n, n, stop) == 0) return true;
  }
  return false;
}
}  // namespace

const char* const SIsAFolder = "フォルダーです。";
const char* const SNotARegularFile = "通常のファイルではありません。";
const char* const SFileTooLarge = "ファイルが大きすぎます。";
const char* const SMemoTextTooLarge = "テキストがメモに入りきりません";
const char* const SReadError = "ストリームの読み込みエラーです";
const char* const SWriteError = "ストリームの書き込みエラーです";
const char* const SInvalidBinary = "バイナリ値が正しくありません";
const char* const SInvalidBitmap = "ビットマップ イメージが正しくありません";
const char* const SInvalidIcon = "アイコン イメージが正しくありません";
const char* const SChangeIconSize = "アイコンのサイズは変更できません";
const char* const SInvalidCast = "型キャストが正しくありません";
const char* const SUnknownError = "原因不明のエラーです";
const char* const SNoDisplay = "ディスプレイが見つかりません (DISPLAY も WAYLAND_DISPLAY も設定されていません)。";
const char* const SNeedsDesktop =
    "Morva TypeWriter はデスクトップのプログラムで、グラフィカルなセッションが必要です。"
    "ない場合は、次のように仮想ディスプレイで起動してください。";
const char* const SMsgDlgWarning = "警告";
const char* const SMsgDlgError = "エラー";
const char* const SMsgDlgInformation = "情報";
const char* const SMsgDlgConfirm = "確認";

// These three wrap the file name in ASCII double quotes; the messages further down use 「」 instead.
String SFOpenError(const String& FileName) { return "ファイル \"" + FileName + "\" を開けません。"; }
String SFReadError(const String& FileName) { return "ファイル \"" + FileName + "\" を読み込めません。"; }
String SFCreateError(const String& FileName) { return "ファイル \"" + FileName + "\" を作成できません。"; }
// The reason follows the first sentence with no space between them. A reason from SysErrorMessage,
// such as the text for ENOSPC, has no stop and is not ASCII, so SSentence appends "。".
String SNoBackup(const String& Reason) { return SSentence("古い内容のバックアップを作れませんでした。" + Reason); }
// A Reason that already ends in "." or "。" keeps it and gets no second stop; any other Reason gets
// "。", even when it is English.
String SOldContentKeptIn(const String& Reason, const String& Backup) {
  // A Japanese sentence follows, whatever language the reason is in.
  return Reason + (EndsWithStop(Reason) ? "" : "。") + "古い内容は \"" + Backup + "\" に残っています。";
}
String SIniFileWriteError(const String& FileName) { return "\"" + FileName + "\" に書き込めません。"; }
String SAssignError(const String& SourceName, const String& DestName) {
  return SourceName + " を " + DestName + " に代入できません";
}
// std::to_string keeps the sign, so Index -1 reads "(-1)".
String SListIndexError(Integer Index) { return "リストのインデックスが範囲外です (" + std::to_string(Index) + ")"; }
String SListCountError(Integer Count) { return "リストの項目数が範囲外です (" + std::to_string(Count) + ")"; }
String SListCapacityError(Integer Capacity) {
  return "リストの容量が範囲外です (" + std::to_string(Capacity) + ")";
}
String SClassNotFound(const String& ClassName) { return "クラス " + ClassName + " が見つかりません"; }
String SInvalidName(const String& Name) { return "'" + Name + "' はコンポーネント名として正しくありません"; }
String SDuplicateName(const String& Name) { return "コンポーネント名 " + Name + " はすでに存在します"; }
String SDisplayUnreachable(const String& Display) { return "ディスプレイ " + Display + " に接続できません。"; }
// Any CodePage other than 932 is described as 65001 (UTF-8).
String SUnknownCodePage(const String& Value, int CodePage) {
  return "TYPEWRITER_CODEPAGE の値 \"" + Value + "\" は使えません (使える値: 932 = Shift-JIS, 65001 = UTF-8)。" +
         "コードページ " + (CodePage == 932 ? "932 (Shift-JIS)" : "65001 (UTF-8)") + " を使います。";
}

// Worked cases: "Permission denied" has only ASCII bytes, so it becomes "Permission denied."; a
// Japanese text without a stop gets "。"; text ending in "？" comes back unchanged. An empty Text
// also gets ".", because the loop finds no byte of 0x80 or above.
String SSentence(const String& Text) {
  if (EndsWithStop(Text)) return Text;
  // A text all in ASCII (an English message from elsewhere) ends the English way.
  for (const char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return Text + "。";
  return Text + ".";
}

// The Japanese texts end without a stop so callers can pass them through SSentence or SNoBackup.
// EACCES/EPERM and EBUSY/ETXTBSY each share one text.
String SysErrorMessage(int ErrorCode) {
  switch (ErrorCode) {
    case ENOENT: return "ファイルまたはフォルダーがありません";
    case EACCES:
    case EPERM: return "アクセスが許可されていません";
    case EROFS: return "読み込み専用のファイルシステムです";
    case ENOSPC: return "ディスクに空きがありません";
#ifdef EDQUOT
    // Compiled only where <cerrno> defines EDQUOT.
    case EDQUOT: return "ディスクの使用量が割り当てを超えています";
#endif
    case EISDIR: return "ファイルではなくフォルダーです";
    case ENOTDIR: return "パスの途中にフォルダーでないものがあります";
    case ENAMETOOLONG: return "名前が長すぎます";
    case ELOOP: return "シンボリックリンクが多すぎます (ループしている可能性があります)";
    case EMLINK: return "リンクが多すぎます";
    case EBUSY:
    case ETXTBSY: return "ほかのプログラムが使用中です";
    case EIO: return "入出力エラーです (ディスクや接続を確かめてください)";
    // The wording here comes from the C library and its locale, so it may be English; SSentence
    // then ends it with ".".
    default: return std::strerror(ErrorCode);
  }
}

const char* const SLinkNotWrittenThrough = "シンボリックリンクを通しては書き込みません。";
const char* const SFolderIsALink = "シンボリックリンクです。";
const char* const SNotAFolder = "フォルダーではありません。";
const char* const SForeignFolder = "ほかのユーザーのフォルダーです。";
const char* const SDroppedNameHasNul = "ドロップされたファイル名に NUL 文字（%00）が含まれているため、開けません。";

String SForeignLink(const String& Link) {
  return "「" + Link + "」はほかのユーザーのシンボリックリンクで、ほかの人も書き込めるフォルダーにあるため、たどりません。";
}
String SFileChangedOnDisk(const String& FileName) {
  return "「" + FileName + "」は、開いたあとでほかのプログラムによって変更されています。上書きしてもいいですか？";
}
// The heading ends in "\n" and each name is preceded by another "\n". The first name is therefore
// set off by a blank line, and each name sits on its own line in 「」. An empty vector gives the
// heading alone.
String SBackupsLeft(const std::vector<String>& Backups) {
  String text = "このファイルの古い内容のバックアップが残っています。保存が途中で失敗したときのものです。\n";
  for (const String& b : Backups) text += "\n「" + b + "」";
  return text;
}
String SDroppedNameTooLong(std::size_t Bytes) {
  return "ドロップされたファイル名が長すぎるため（" + std::to_string(Bytes) + " バイト）、開けません。";
}
// The three reasons declared for this message already end in "。", so SSentence adds nothing to
// them.
String SFolderNotPrivate(const String& Folder, const String& Reason) {
  return SSentence("「" + Folder + "」はこのユーザーだけのフォルダーではないため、使いません。" + Reason);
}
