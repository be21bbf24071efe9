#pragma once

#include <string>

namespace platform {

enum class WriteResult { Ok, CannotCreate, WriteFailed };

// Writes content to path through a temporary file in the same directory that is renamed over
// path only when everything was written and closed; on failure path is untouched and no
// temporary remains. A link is followed (the file it names is replaced) and an existing file
// keeps its permissions. With createDirectories, missing parent directories are made.
WriteResult WriteFileAtomically(const std::string& path, const std::string& content, bool createDirectories = false);

}  // namespace platform
