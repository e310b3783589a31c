#include "project/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "bytes/text.h"

namespace tarveno {
namespace {

constexpr int TEMPORARY_TRIES = 100;

// The name a finished output is moved to: the file a symbolic link points
// at, so that the link stays.
std::string FinalTarget(const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(name, ec)) return name;
  std::filesystem::path target = std::filesystem::canonical(name, ec);
  return ec ? name : target.string();
}

// Creates a new, empty file beside `name` and names it in `temporary`;
// returns its descriptor, or -1 with errno set.
int CreateTemporary(const std::string& name, std::string& temporary) {
  std::filesystem::path dir = std::filesystem::path(name).parent_path();
  std::random_device random;
  for (int attempt = 0; attempt < TEMPORARY_TRIES; ++attempt) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, ".tarveno-%08x", unsigned(random()));
    temporary = (dir / leaf).string();
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      if (fd < 0) temporary.clear();
      return fd;
    }
  }
  temporary.clear();
  return -1;
}

// A stream on a new temporary file beside `name`, or nullptr with errno set.
std::FILE* OpenTemporary(const std::string& name, std::string& temporary) {
  int fd = CreateTemporary(name, temporary);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    int error = errno;
    close(fd);
    unlink(temporary.c_str());
    temporary.clear();
    errno = error;
  }
  return stream;
}

}  // namespace

InputFile OpenInputFile(const std::string& name) {
  InputFile in;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    in.error = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    return in;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return in;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  in.stream = fdopen(fd, "rb");
  if (!in.stream) {
    in.error = errno;
    close(fd);
  }
  return in;
}

void ReportOpenError(std::FILE* console, const std::string& name, int error) {
  if (error != 0) std::fprintf(console, "%s: %s\n", ConsoleText(name).c_str(), std::strerror(error));
}

int OpenOutputFile(OutputFile& out, const std::string& name) {
  out = OutputFile{};
  out.name = FinalTarget(name);
  struct stat status;
  const bool exists = stat(out.name.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a FIFO takes the text as it comes; it cannot be replaced.
    out.stream = std::fopen(out.name.c_str(), "wb");
    return out.stream ? 0 : errno;
  }
  // A file the user may not write is not replaced either.
  if (exists && access(out.name.c_str(), W_OK) != 0) return errno;
  out.stream = OpenTemporary(out.name, out.temporary);
  if (!out.stream) return errno;
  if (exists) fchmod(fileno(out.stream), status.st_mode & 07777);
  return 0;
}

int CloseOutputFile(OutputFile& out) {
  if (!out.stream) return 0;
  errno = 0;
  bool failed = std::fflush(out.stream) != 0;
  int error = failed ? errno : 0;
  failed = failed || std::ferror(out.stream);
  if (std::fclose(out.stream) != 0) {
    failed = true;
    if (error == 0) error = errno;
  }
  out.stream = nullptr;
  if (!failed) return 0;
  return error != 0 ? error : EIO;
}

int CommitOutputFile(OutputFile& out) {
  if (out.temporary.empty()) return 0;
  int error = std::rename(out.temporary.c_str(), out.name.c_str()) == 0 ? 0 : errno;
  if (error != 0) unlink(out.temporary.c_str());
  out.temporary.clear();
  return error;
}

void DiscardOutputFile(OutputFile& out) {
  if (out.stream) std::fclose(out.stream);
  out.stream = nullptr;
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  out.temporary.clear();
}

std::string CommentText(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return name;
}

NewFile CreateNewFile(const std::string& name, void (*write)(std::FILE*), int& error) {
  error = 0;
  struct stat status;
  if (lstat(name.c_str(), &status) == 0) return NewFile::Existed;
  OutputFile out;
  out.name = name;
  out.stream = OpenTemporary(name, out.temporary);
  if (!out.stream) return NewFile::Uncreated;
  try {
    write(out.stream);
  } catch (...) {  // out of memory: no temporary file stays behind
    DiscardOutputFile(out);
    throw;
  }
  error = CloseOutputFile(out);
  // link(2) fails when the name exists: a file that appeared meanwhile stays.
  if (error == 0 && link(out.temporary.c_str(), name.c_str()) != 0) error = errno;
  DiscardOutputFile(out);
  if (error == EEXIST) return NewFile::Existed;
  return error == 0 ? NewFile::Created : NewFile::Failed;
}

}  // namespace tarveno
