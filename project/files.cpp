#include "project/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>

#include "bytes/text.h"
#include "project/written_record.h"

namespace tarveno {
namespace {

constexpr int TEMPORARY_TRIES = 100;
constexpr std::size_t MIN_LEAF = 2;  // "." and one digit

// The temporary file is gone or renamed: its slot is given up.
void ForgetTemporary(OutputFile& out) {
  if (out.temporaries) out.temporaries->Remove(out.slot);
  out.slot = -1;
  out.temporary.clear();
}

// The name a finished output is moved to: the file a symbolic link points
// at, so that the link stays.
std::string FinalTarget(const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(name, ec)) return name;
  std::filesystem::path target = std::filesystem::canonical(name, ec);
  return ec ? name : target.string();
}

// The leaf of a temporary name: ".tarveno-" and eight hexadecimal digits, or
// as many of them as the path limit leaves room for beside `dir`, the final
// name's directory; empty when there is no room for one.
std::string TemporaryLeaf(const std::filesystem::path& dir, unsigned random) {
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, ".tarveno-%08x", random);
  const std::size_t prefix = dir.empty() ? 0 : dir.native().size() + 1;
  if (prefix + std::strlen(leaf) < PATH_MAX) return leaf;
  if (prefix + MIN_LEAF >= PATH_MAX) return "";
  // "." and the digits that fit, at least one.
  std::string shorter = std::string(".") + (leaf + 9);
  shorter.resize(PATH_MAX - 1 - prefix);
  return shorter;
}

// Creates a new, empty file beside `out.name`, names it in `out.temporary`
// and in the table; returns its descriptor, or -1 with errno set.
int CreateTemporary(OutputFile& out) {
  std::filesystem::path dir = std::filesystem::path(out.name).parent_path();
  std::random_device random;
  SignalsHeld held;
  for (int attempt = 0; attempt < TEMPORARY_TRIES; ++attempt) {
    const std::string leaf = TemporaryLeaf(dir, unsigned(random()));
    if (leaf.empty()) {
      errno = ENAMETOOLONG;
      break;
    }
    out.temporary = (dir / leaf).string();
    int fd = open(out.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (out.temporaries) out.slot = out.temporaries->Add(out.temporary.c_str());
      return fd;
    }
    if (errno != EEXIST) break;
  }
  out.temporary.clear();
  return -1;
}

// Removes the temporary file and its name from the table.
void RemoveTemporary(OutputFile& out) {
  SignalsHeld held;
  unlink(out.temporary.c_str());
  ForgetTemporary(out);
}

// A stream on a new temporary file beside `out.name`, or nullptr with errno set.
std::FILE* OpenTemporary(OutputFile& out) {
  int fd = CreateTemporary(out);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    int error = errno;
    close(fd);
    RemoveTemporary(out);
    errno = error;
  }
  return stream;
}

// A descriptor of the regular file `name`, opened with `flags`, or -1: then
// `in.error` holds the reason when something of that name exists but could
// not be opened, and 0 when it is missing or no regular file.
int OpenRegularFile(const std::string& name, int flags, InputFile& in) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  int fd = open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    in.error = errno == ENOENT || errno == ENOTDIR || errno == EISDIR ? 0 : errno;
    return -1;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// `in` with a stream on `fd`, or with the reason there is none.
InputFile StreamOf(int fd, InputFile& in) {
  in.stream = fdopen(fd, "rb");
  if (!in.stream) {
    in.error = errno;
    close(fd);
  }
  return in;
}

// Holds the whole file for this process with a POSIX record lock (flock is
// no POSIX call), waiting for a holder after `waitLine`; false with errno
// set when it cannot be held. The lock goes with any descriptor of the file
// that the process closes, and with the process.
bool HoldFile(int fd, std::FILE* console, const std::string& name, const char* waitLine) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) == 0) return true;
  if (errno != EACCES && errno != EAGAIN) return false;
  std::fprintf(console, waitLine, ConsoleText(name).c_str());
  std::fflush(console);
  int held;
  while ((held = fcntl(fd, F_SETLKW, &lock)) != 0 && errno == EINTR) {}
  return held == 0;
}

// True when `name` still names the file open as `fd`.
bool StillNamed(int fd, const std::string& name) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && stat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

InputFile OpenHeldInputFile(const std::string& name, std::FILE* console, const char* waitLine) {
  for (;;) {
    InputFile in;
    const int fd = OpenRegularFile(name, O_RDWR, in);
    if (fd < 0) return in;
    if (!HoldFile(fd, console, name, waitLine)) {
      in.error = errno;
      close(fd);
      return in;
    }
    // The run that held it has put its output in place of the file meanwhile.
    if (StillNamed(fd, name)) return StreamOf(fd, in);
    close(fd);
  }
}

InputFile OpenInputFile(const std::string& name) {
  InputFile in;
  const int fd = OpenRegularFile(name, O_RDONLY, in);
  return fd < 0 ? in : StreamOf(fd, in);
}

void ReportOpenError(std::FILE* console, const std::string& name, int error) {
  if (error != 0) std::fprintf(console, "%s: %s\n", ConsoleText(name).c_str(), std::strerror(error));
}

void NoteInput(InputsRead& inputs, const char* label, const std::string& name) {
  for (const InputsRead::Entry& entry : inputs.files)
    if (entry.name == name) return;
  inputs.files.push_back({label, name});
}

bool ReportUnreadable(std::FILE* console, InputsRead& inputs, const std::string& name, int error) {
  if (error == 0) return false;
  ReportOpenError(console, name, error);
  inputs.unreadable = true;
  return true;
}

int OpenOutputFile(OutputFile& out, const std::string& name, TemporaryNames* temporaries) {
  out = OutputFile{};
  out.temporaries = temporaries;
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
  out.stream = OpenTemporary(out);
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

int CommitOutputFile(OutputFile& out, std::FILE* console) {
  if (out.temporary.empty()) return 0;
  SignalsHeld held;
  int error = KeepChangedFile(out.name, console);
  if (error == 0) error = std::rename(out.temporary.c_str(), out.name.c_str()) == 0 ? 0 : errno;
  if (error != 0) unlink(out.temporary.c_str());
  else RecordWrittenFile(out.name);
  ForgetTemporary(out);
  return error;
}

void DiscardOutputFile(OutputFile& out) {
  if (out.stream) std::fclose(out.stream);
  out.stream = nullptr;
  if (!out.temporary.empty()) RemoveTemporary(out);
}

std::string CommentText(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return name;
}

std::string CsoundQuoted(const std::string& name) {
  std::string quoted;
  for (char c : name) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

bool CsoundOpens(const std::string& name) { return name.find('\\') == std::string::npos; }

NewFile CreateNewFile(const std::string& name, void (*write)(std::FILE*), int& error, TemporaryNames* temporaries) {
  error = 0;
  struct stat status;
  if (lstat(name.c_str(), &status) == 0) return NewFile::Existed;
  OutputFile out;
  out.name = name;
  out.temporaries = temporaries;
  out.stream = OpenTemporary(out);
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
