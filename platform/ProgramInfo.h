#pragma once

#include <string>
#include <vector>

namespace platform {

// Full path of the running executable (from /proc/self/exe).
std::string ProgramPath();
// Name and extension of the running executable, without directory ("radclone").
std::string ProgramFileName();
// Directory of the running executable, with its trailing separator ("/opt/radclone/").
std::string ProgramDirectory();
// Where a program's data files are, with the trailing separator: its own directory when `marker`
// (a file it ships with) lies there, as in a build tree; else the installed data folder
// <prefix>/share/<package>/ beside <prefix>/bin; else its own directory.
std::string DataDirectory(const std::string& marker, const std::string& package);
// The folders DataDirectory looks in, in its order.
std::vector<std::string> DataDirectories(const std::string& package);
// The directory part of a path including the trailing '/', or "" when the path has none.
std::string DirectoryOf(const std::string& path);
// The file name part of a path (everything after the last '/').
std::string FileNameOf(const std::string& path);

}  // namespace platform
