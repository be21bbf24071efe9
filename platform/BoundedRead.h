#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class ReadResult { Ok, CannotOpen, TooLarge, ReadFailed };

// Reads the whole file at path into content, refusing it (TooLarge) as soon as it passes
// maxBytes: a regular file by its size, before reading; anything else (a device that never ends,
// a pipe) once that much has come. A FIFO without a writer waits for one. CannotOpen leaves errno
// as the open left it.
ReadResult ReadFileBounded(const std::string& path, size_t maxBytes, std::string& content);

}  // namespace platform
