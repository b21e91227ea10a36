// The browser's temporary files and folders, named with TemporaryFileName so that they start with
// a point and carry the base bundle identifier.
#ifndef BRANDING_TEMPORARY_FILES_H_
#define BRANDING_TEMPORARY_FILES_H_

#include <ctime>
#include <filesystem>
#include <vector>

namespace branding {

// The system calls that make unique names; a test may replace them to inject failures.
struct TemporaryFileCalls {
  int (*mkstemp)(char* name_template);
  char* (*mkdtemp)(char* name_template);
};

// Replaces the calls for this process; nullptr restores the system's.
void SetTemporaryFileCallsForTesting(const TemporaryFileCalls* calls);

// Creates and opens a new file `folder` + TemporaryFileName("XXXXXX") (mode 0600), trying mkstemp
// again while it fails with EINTR. Answers the descriptor, owned by the caller, with *path set;
// -1 with errno set when no file was made.
int CreateAndOpenFdForTemporaryFileInDir(const std::filesystem::path& folder,
                                         std::filesystem::path* path);

// Makes a new folder (mode 0700) in the system's temporary folder, named
// TemporaryFileName("XXXXXX") made unique by mkdtemp. False with errno set when none was made.
bool CreateNewTempDirectory(std::filesystem::path* new_folder);

// In each of `folders`, deletes the plain files (links and folders are left) whose names match
// TemporaryFileName("*") and that were last modified before `cutoff`. Answers how many it deleted;
// a folder that cannot be read is skipped.
int DeleteOldTemporaryFiles(const std::vector<std::filesystem::path>& folders, time_t cutoff);

}  // namespace branding

#endif  // BRANDING_TEMPORARY_FILES_H_
