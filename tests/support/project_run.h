// A fresh run whose console is captured, and project text read through the
// project-file reader from a temporary file.
#pragma once

#include <string>

#include "driver/run.h"
#include "project/project_reader.h"
#include "tests/support/fixtures.h"

namespace fixtures {

class ProjectRun {
 public:
  ProjectRun() { run.project.streams.console = console_.get(); }

  // Reads `text` as a project file and returns what the reader printed after
  // its "projectfile" line.
  std::string Read(const std::string& text) {
    std::string path = PathOf(files_++);
    WriteFile(path, text);
    tarveno::ReadProjectFile(run.project, path);
    std::string printed = NewConsole();
    std::string opening = "\tprojectfile\t: " + path + "\n";
    if (printed.compare(0, opening.size(), opening) != 0) return "(no projectfile line) " + printed;
    return printed.substr(opening.size());
  }

  // "FILE:LINE: ", with which a syntax error in line `line` of the file that
  // the next Read writes begins.
  std::string NextAt(int line) const { return PathOf(files_) + ":" + std::to_string(line) + ": "; }

  // What the console received since the last call.
  std::string NewConsole() {
    std::string all = console_.text();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }

  TempDir dir;
  tarveno::RunState run;

 private:
  std::string PathOf(int file) const { return (dir / ("p" + std::to_string(file) + ".pro")).string(); }

  CapturedStream console_;
  size_t seen_ = 0;
  int files_ = 0;
};

}  // namespace fixtures
