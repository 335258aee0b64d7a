// Any bytes as a CSV file given to `pipecalc-cli recompute FILE.csv`, run
// in-process through cli::runCli.
//
// The file is either refused, with exit status 1, one line on standard error
// naming the file and nothing written, or recalculated, with exit status 0 and a
// CSV on standard output. That CSV is a fixed point: recomputing it gives the same
// bytes again, so the reader reads back everything the writer writes.

#include "cli/cli.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail)
{
    std::fprintf(
        stderr, "fuzz_recompute_csv: %s: \"%.*s\"\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view detail)
{
    if (!ok)
        fail(what, detail);
}

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result recompute(const std::string& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string_view args[] = {"recompute", file};
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCli(args, out, err);
    return {status, out.str(), err.str()};
}

// One scratch file per fuzzing process, removed when it ends.
struct ScratchFile {
    std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz_recompute_csv-" + std::to_string(getpid()) + ".csv"))
            .string();
    ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string& scratchFile()
{
    static const ScratchFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = scratchFile();
    const Result first = recompute(file, std::string_view(reinterpret_cast<const char*>(data), size));
    if (first.status == cli::kExitFailed) {
        check(first.out.empty(), "a refused file with output", first.out);
        check(first.err.rfind("pipecalc-cli: " + file + ": ", 0) == 0 &&
                first.err.find('\n') == first.err.size() - 1,
            "a refusal that is not one line naming the file", first.err);
        return 0;
    }
    check(first.status == cli::kExitDone, "an exit status other than 0 or 1", first.err);
    check(first.err.empty(), "a recalculated file with a message", first.err);

    const Result second = recompute(file, first.out);
    check(second.status == cli::kExitDone, "the written CSV is refused", second.err);
    check(second.out == first.out, "recomputing the written CSV changes it", second.out);
    return 0;
}
