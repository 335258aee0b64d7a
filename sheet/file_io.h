#pragma once

#include "sheet/file_error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// The path as UTF-8 text, as messages name it.
std::string pathText(const std::filesystem::path& path);

// Reads a whole regular file into `bytes` (replacing what it held). Refuses, without
// reading, a path that is missing or not a regular file (a folder, a pipe, a device:
// nothing that could block) and a file over maxBytes; returns the error, or nullopt.
std::optional<ReadError> readFileBytes(
    const std::filesystem::path& path, std::string& bytes, std::uintmax_t maxBytes = kMaxFileBytes);

// Replaces the file at `path` with `bytes` whole, or leaves it as it was: writes a
// temporary file beside it (same folder, name + ".saving-" + a random suffix),
// flushes and closes it, gives it the old file's permissions and renames it over the
// old file. Saving through a symbolic link replaces the file it points to. On failure
// the temporary file is removed and the error says why; a process killed during the
// save can leave only the temporary file behind, never a broken `path`.
//
// Standard C++ offers no way to force the data onto the disk, so a power cut soon
// after a save can still lose it on file systems that reorder the rename before the
// data.
std::optional<WriteError> saveFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The two halves of saveFileAtomically, for a writer that writes a file by name (the
// Excel writer): a fresh temporary name beside the file (beside the file a symbolic
// link points to), and the rename of the written temporary file over the file,
// which gets the old file's permissions; on failure the temporary file is removed.
std::filesystem::path temporaryPathBeside(const std::filesystem::path& path);
std::optional<WriteError> replaceWithTemporary(
    const std::filesystem::path& temporary, const std::filesystem::path& path);

} // namespace sheet
