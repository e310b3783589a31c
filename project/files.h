// How the program opens what it reads and writes what it makes: an input is a
// regular file, opened without waiting on a FIFO or a device; an output
// appears under its name only when it is complete.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "project/temporary_names.h"

namespace tarveno {

// An opened input, or none: `error` is the reason when the name exists but
// could not be opened, and 0 when nothing is there or it is no regular file.
struct InputFile {
  std::FILE* stream = nullptr;
  int error = 0;
};

// Opens a regular file for reading; a directory, FIFO or device is refused.
InputFile OpenInputFile(const std::string& name);

// Opens an earlier output that the run continues, for reading, and holds
// it against other runs that continue it until the stream is closed: a run
// that finds it held prints `waitLine` with the name and waits. An output
// that the run before put in place meanwhile is opened anew. A directory,
// FIFO or device is refused as OpenInputFile refuses it; a file the user may
// not write gives EACCES.
InputFile OpenHeldInputFile(const std::string& name, std::FILE* console, const char* waitLine);

// The line after a reader's own message when an existing input could not be
// opened: the name and the reason. Nothing when `error` is 0.
void ReportOpenError(std::FILE* console, const std::string& name, int error);

// What a run read besides its MIDI, header and project files: the files
// that no output of the run may replace, each with the label that a refusal
// names it by ("soundfile", "kitsample", "cpsfile", "gmfile", "samplefile"),
// and whether a file that the run needed could not be read.
struct InputsRead {
  struct Entry {
    const char* label;
    std::string name;
  };
  std::vector<Entry> files;
  bool unreadable = false;
};

// Notes a file read, once however often it is read.
void NoteInput(InputsRead& inputs, const char* label, const std::string& name);
// After a reader's own message: the reason line when `error` is not 0, and
// the run then ends with status 1. True when there was a reason.
bool ReportUnreadable(std::FILE* console, InputsRead& inputs, const std::string& name, int error);

// An output written under a temporary name beside its final name and moved
// there when complete; a name that is a device or a FIFO is written in place.
struct OutputFile {
  std::string name;  // where the finished file goes
  std::string temporary;  // where it is written meanwhile; empty when in place
  std::FILE* stream = nullptr;
  TemporaryNames* temporaries = nullptr;  // the table that names `temporary`, if any
  int slot = -1;  // its slot there
};

// Opens `out` for `name`; 0 on success, else the reason. The temporary file
// is named in `temporaries` (when given) for as long as it exists. Its name
// is no longer than the final name's directory allows: a final name that the
// file system takes always gets one.
int OpenOutputFile(OutputFile& out, const std::string& name, TemporaryNames* temporaries);
// Closes the stream; 0 when every byte was written, else the reason. The
// stream's error state and the close are its one check.
int CloseOutputFile(OutputFile& out);
// Moves the closed file to its name; 0 on success, else the reason (the
// temporary file is then removed). A file of that name that was changed
// since it was written is first kept as NAME~, which the console names.
int CommitOutputFile(OutputFile& out, std::FILE* console);
// Closes and removes the temporary file of an output that is not kept.
void DiscardOutputFile(OutputFile& out);

// A file name as a score comment quotes it: each control character becomes
// a blank, so that the name cannot end the comment's line.
std::string CommentText(std::string name);

// A file name as Csound reads it between double quotes, in the orchestra and
// in a score statement alike: a backslash before each double quote.
std::string CsoundQuoted(const std::string& name);
// False for a name that Csound opens another file by: it takes every
// backslash of a name for a directory separator, escaped or not.
bool CsoundOpens(const std::string& name);

enum class NewFile { Created, Existed, Uncreated, Failed };
// Creates `name` with the text of `write` unless something of that name
// exists; no reader ever sees it half written, and an existing file (also
// one that appears meanwhile) is never replaced. Uncreated: no file could be
// made beside `name`; Failed: the text could not be written completely, and
// `error` holds the reason.
NewFile CreateNewFile(const std::string& name, void (*write)(std::FILE*), int& error, TemporaryNames* temporaries);

}  // namespace tarveno
