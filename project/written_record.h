// What the run knows of an output it is about to replace: whether the file is
// as an earlier run wrote it, or was changed since (edited by hand, or never
// written by this program), in which case it is kept as NAME~ first.
#pragma once

#include <cstdio>
#include <string>

namespace tarveno {

// The name an output's earlier, changed file is kept under, as editors and
// the GNU tools keep a backup.
std::string BackupName(const std::string& name);
// Before `name` is replaced: a regular file there that was changed since it
// was written is kept as BackupName(name), with a console line that names
// the copy. 0, or the reason it could not be kept (the console says so, and
// the file must then not be replaced).
int KeepChangedFile(const std::string& name, std::FILE* console);
// After `name` was written: records beside the file's own attributes what it
// is now, so that a later run can tell it unchanged. Where the file system
// keeps no such record, the later run keeps a copy.
void RecordWrittenFile(const std::string& name);

}  // namespace tarveno
