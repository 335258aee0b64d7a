#include "sheet/file_io.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace sheet {

namespace {

// The system's words for errno, or the fallback where errno says nothing.
std::string lastSystemMessage(std::string_view fallback)
{
    const int error = errno;
    return error != 0 ? std::generic_category().message(error) : std::string(fallback);
}

// The same failure as a write error, with errno kept for the Chinese wording.
WriteError lastWriteError(const fs::path& path, std::string_view fallback)
{
    const int error = errno;
    return WriteError{pathText(path), lastSystemMessage(fallback), error};
}

// An error code of the file system functions as an errno value, 0 when it is none:
// on POSIX the system's codes are errno's, on Windows they are the system's own.
int errnoOf(const std::error_code& ec)
{
#if defined(_WIN32)
    return ec.category() == std::generic_category() ? ec.value() : 0;
#else
    return ec.category() == std::generic_category() || ec.category() == std::system_category() ? ec.value()
                                                                                               : 0;
#endif
}

std::string randomSuffix()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::string suffix;
    for (int i = 0; i < 2; ++i) {
        auto value = device();
        for (int j = 0; j < 8; ++j, value >>= 4)
            suffix += kDigits[value & 0xf];
    }
    return suffix;
}

} // namespace

std::string pathText(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::optional<ReadError> readFileBytes(const fs::path& path, std::string& bytes, std::uintmax_t maxBytes)
{
    ReadError error;
    error.file = pathText(path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        error.kind = ReadErrorKind::NotFound;
        return error;
    }
    if (ec) {
        error.kind = ReadErrorKind::CannotRead;
        error.systemMessage = ec.message();
        error.systemError = errnoOf(ec);
        return error;
    }
    if (status.type() != fs::file_type::regular) {
        error.kind = ReadErrorKind::NotAFile;
        return error;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error.kind = ReadErrorKind::CannotRead;
        error.systemMessage = ec.message();
        error.systemError = errnoOf(ec);
        return error;
    }
    if (size > maxBytes) {
        error.kind = ReadErrorKind::TooLarge;
        error.number = size;
        return error;
    }

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.kind = ReadErrorKind::CannotRead;
        error.systemError = errno;
        error.systemMessage = lastSystemMessage("cannot open the file");
        return error;
    }
    // Straight into the text, in one read. The file may have grown or shrunk since its
    // size was taken: read on to its end, but never past the limit.
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes) {
            error.kind = ReadErrorKind::TooLarge;
            error.number = bytes.size();
            bytes.clear();
            return error;
        }
    }
    if (in.bad()) {
        error.kind = ReadErrorKind::CannotRead;
        error.systemError = errno;
        error.systemMessage = lastSystemMessage("read error");
        bytes.clear();
        return error;
    }
    return std::nullopt;
}

namespace {

// Saving through a symbolic link replaces the file it points to, not the link.
fs::path savedPath(const fs::path& path)
{
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        if (fs::path resolved = fs::canonical(path, ec); !ec)
            return resolved;
    }
    return path;
}

// Standard C++ can flush a stream to the operating system, not the operating system's
// cache to the disk; without that a power cut soon after a save could leave a renamed
// but empty file on file systems that write the rename before the data.
bool syncFile(const fs::path& path)
{
#if defined(_WIN32)
    const int fd = ::_wopen(path.c_str(), _O_RDWR | _O_BINARY);
    if (fd < 0)
        return false;
    const bool synced = ::_commit(fd) == 0;
    ::_close(fd);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
#endif
    return synced;
}

// Puts the folder's new entry on the disk; Windows commits a rename's metadata itself.
void syncFolder([[maybe_unused]] const fs::path& folder)
{
#if !defined(_WIN32)
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // best effort: the file itself is on the disk already
    ::close(fd);
#endif
}

} // namespace

fs::path temporaryPathBeside(const fs::path& path)
{
    fs::path temporary = savedPath(path);
    temporary += ".saving-" + randomSuffix();
    return temporary;
}

std::optional<WriteError> replaceWithTemporary(const fs::path& temporary, const fs::path& path)
{
    const fs::path target = savedPath(path);
    std::error_code ec;
    // A saved file keeps the permissions the user gave the old one.
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::exists(old))
        fs::permissions(temporary, old.permissions(), ec);

    errno = 0;
    if (!syncFile(temporary)) {
        WriteError error = lastWriteError(path, "cannot write the file to the disk");
        fs::remove(temporary, ec);
        return error;
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        WriteError error{pathText(path), ec.message(), errnoOf(ec)};
        fs::remove(temporary, ec);
        return error;
    }
    syncFolder(target.parent_path());
    return std::nullopt;
}

std::optional<WriteError> saveFileAtomically(const fs::path& path, std::string_view bytes)
{
    const fs::path temporary = temporaryPathBeside(path);
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        return lastWriteError(path, "cannot create a file in its folder");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    out.close();
    if (out.fail()) {
        WriteError error = lastWriteError(path, "write error");
        std::error_code ec;
        fs::remove(temporary, ec);
        return error;
    }
    return replaceWithTemporary(temporary, path);
}

} // namespace sheet
