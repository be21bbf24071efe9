#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class ReadResult { Ok, CannotOpen, TooLarge, ReadFailed };

// How long a FIFO, pipe or device may stay silent before its read is given up.
constexpr int kPipeQuietMs = 2000;

// Reads the whole file at path into content, refusing it (TooLarge) as soon as it passes
// maxBytes: a regular file by its size, before reading; anything else (a device that never ends,
// a pipe) once that much has come. A FIFO or device that gives nothing for kPipeQuietMs (a FIFO
// nobody writes into) fails with ReadFailed rather than waiting for ever. CannotOpen leaves errno
// as the open left it.
ReadResult ReadFileBounded(const std::string& path, size_t maxBytes, std::string& content);

}  // namespace platform
