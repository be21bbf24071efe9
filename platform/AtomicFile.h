#pragma once

#include <functional>
#include <string>

namespace platform {

enum class WriteResult { Ok, CannotCreate, WriteFailed };

// Writes content to path through a temporary file in the same directory that is renamed over
// path only when everything was written, flushed to the disk and closed, and flushes the folder
// after the rename, so that after a power loss path holds the old content or the new, whole. On
// failure path is untouched and no temporary remains. Only a regular file is replaced: a folder, device, FIFO or socket
// at path is refused (CannotCreate) and left as it is. A symbolic link is followed (the regular file it names is
// replaced, or made when it names none; the link stays) and an existing file keeps its permissions. With
// createDirectories, missing parent directories are made.
WriteResult WriteFileAtomically(const std::string& path, const std::string& content, bool createDirectories = false);

// Sees each step that makes a replace durable, in order: "sync <file>", "rename <from> <to>",
// "sync <folder>". For tests, which cannot stage a power loss; nullptr removes it.
void SetDurableWriteObserver(std::function<void(const std::string& step)> observer);

// path with its symbolic links followed one after the other: the file a write would land in;
// empty when the links go round in a circle.
std::string FollowLinks(const std::string& path);

// Why WriteFileAtomically could not put a file at path, as a person reads it ("is a folder"),
// or "" when nothing stands in the way that can be seen before writing.
std::string OutputFileProblem(const std::string& path);

}  // namespace platform
