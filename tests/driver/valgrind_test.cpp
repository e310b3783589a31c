// The program under valgrind on the bundled example and on a copy cut off
// inside a track chunk: no memory error and no leak, with the program's own
// exit status. Skipped without valgrind and in sanitizer builds, whose
// program valgrind cannot run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/fixtures.h"

namespace {

using fixtures::ReadFile;
using fixtures::TempDir;
using fixtures::WriteFile;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// Valgrind's own status for a memory error or leak, apart from the program's.
constexpr int VALGRIND_ERROR = 99;

int Status(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Valgrind, ExampleAndCutOffCopyConvertWithoutMemoryErrorsOrLeaks) {
  if (SANITIZED) GTEST_SKIP() << "the program of a sanitizer build does not run under valgrind";
  if (Status("command -v valgrind >/dev/null 2>&1") != 0) GTEST_SKIP() << "valgrind is not installed";
  TempDir dir;
  fs::copy(fs::path(TARVENO_SOURCE_DIR) / "examples", dir.path(), fs::copy_options::recursive);
  for (const char* output : {"example.sco", "example.orc"}) fs::remove(dir / output);
  const std::string example = ReadFile(dir / "example.mid");
  // Without its last byte the file ends inside its last track chunk.
  WriteFile(dir / "cut.mid", example.substr(0, example.size() - 1));

  struct Case {
    const char* midi;
    int status;
  } cases[] = {{"example.mid", 0}, {"cut.mid", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.midi);
    std::string log = (dir / (std::string(c.midi) + ".valgrind")).string();
    std::string command = "cd '" + dir.path().string() +
                          "' && valgrind -q --error-exitcode=" + std::to_string(VALGRIND_ERROR) +
                          " --leak-check=full --errors-for-leak-kinds=definite,indirect,possible --log-file='" + log +
                          "' '" + TARVENO_BINARY + "' " + c.midi + " </dev/null >/dev/null";
    EXPECT_EQ(Status(command), c.status) << ReadFile(log);
    EXPECT_EQ(ReadFile(log), "");
  }
}

}  // namespace
