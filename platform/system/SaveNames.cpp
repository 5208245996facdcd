/*
 * Builds and recognises the names of the save's own files, cutting names to fit a folder's limit.
 */
#include "system/SaveNames.h"

#include <unistd.h>

#include <climits>

#include "system/Paths.h"

namespace save {

String Stem(const String& Name, std::size_t NameMax, std::size_t Extra) {
  std::size_t n = NameMax > Extra ? NameMax - Extra : 0;
  if (Name.size() <= n) return Name;
  while (n > 0 && (static_cast<unsigned char>(Name[n]) & 0xC0) == 0x80) --n;
  return Name.substr(0, n);
}

String Stem(const String& Name, const String& Folder, std::size_t Extra) {
  const long max = ::pathconf(Folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 on error or when there is no limit; NAME_MAX is used then.
  return Stem(Name, max > 0 ? static_cast<std::size_t>(max) : NAME_MAX, Extra);
}

std::size_t PrefixOfOurName(std::string_view Name, std::string_view Suffix) {
  if (Name.size() < 1 + kRandom + Suffix.size() || !Name.ends_with(Suffix)) return std::string_view::npos;
  const std::size_t random = Name.size() - Suffix.size() - kRandom;
  if (Name[random - 1] != '.') return std::string_view::npos;
  for (std::size_t i = random; i < random + kRandom; ++i) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::string_view::npos;
  }
  // For a.b.Xy12z9.tw~ the random part starts at 4, so the prefix a.b ends at 3.
  return random - 1;
}

String TempTemplate(const String& Target) {
  const String folder = FolderOfPath(Target);
  const std::size_t extra = 1 + 1 + kRandom + kTempSuffix.size();
  return InFolder(folder, "." + Stem(NameOfPath(Target), folder, extra) + ".XXXXXX" + String(kTempSuffix));
}

}  // namespace save
