#include "project/written_record.h"

#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "bytes/text.h"

namespace tarveno {
namespace {

// The record is an extended attribute of the file: its modification time,
// size and inode as the run left it. Any change of the text moves the time;
// an editor that writes a new file and renames it over leaves no record.
constexpr char RECORD_ATTRIBUTE[] = "user.tarveno.written";

std::string RecordOf(const struct stat& status) {
  char text[96];
  std::snprintf(text, sizeof text, "%lld.%09ld %lld %llu", (long long)status.st_mtim.tv_sec,
                long(status.st_mtim.tv_nsec), (long long)status.st_size, (unsigned long long)status.st_ino);
  return text;
}

bool Unchanged(const std::string& name, const struct stat& status) {
#if defined(__linux__)
  char kept[96];
  ssize_t length = getxattr(name.c_str(), RECORD_ATTRIBUTE, kept, sizeof kept);
  return length > 0 && std::string(kept, std::size_t(length)) == RecordOf(status);
#else
  (void)name;
  (void)status;
  return false;
#endif
}

// A hard link where the file system makes one, else a copy.
int KeepCopy(const std::string& name, const std::string& backup) {
  if (unlink(backup.c_str()) != 0 && errno != ENOENT) return errno;
  if (link(name.c_str(), backup.c_str()) == 0) return 0;
  std::error_code ec;
  std::filesystem::copy_file(name, backup, std::filesystem::copy_options::overwrite_existing, ec);
  return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

}  // namespace

std::string BackupName(const std::string& name) { return name + "~"; }

int KeepChangedFile(const std::string& name, std::FILE* console) {
  struct stat status;
  if (lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || Unchanged(name, status)) return 0;
  const std::string backup = BackupName(name);
  if (int error = KeepCopy(name, backup)) {
    std::fprintf(console, "%s was changed since it was written and could not be kept as %s: %s\n",
                 ConsoleText(name).c_str(), ConsoleText(backup).c_str(), std::strerror(error));
    return error;
  }
  std::fprintf(console, "%s was changed since it was written: the earlier file is kept as %s\n",
               ConsoleText(name).c_str(), ConsoleText(backup).c_str());
  return 0;
}

void RecordWrittenFile(const std::string& name) {
#if defined(__linux__)
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return;
  const std::string record = RecordOf(status);
  setxattr(name.c_str(), RECORD_ATTRIBUTE, record.data(), record.size(), 0);
#else
  (void)name;
#endif
}

}  // namespace tarveno
