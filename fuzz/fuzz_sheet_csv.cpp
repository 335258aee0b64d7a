// Any bytes as a CSV file of sheet rows, then, when it is read, as its own round trip.
//
// The reader returns rows or a refusal, nothing else. Rows it returns are written
// as CSV and read back with the same labels and inputs, texts kept byte for byte.

#include "sheet/csv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_sheet_csv: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const sheet::ReadResult read = sheet::parseCsv(bytes, "fuzz.csv");
    if (!read) {
        if (read.error().messageEn().rfind("fuzz.csv: ", 0) != 0)
            fail("a refusal that does not name the file");
        return 0;
    }
    const sheet::Sheet& first = read.sheet();
    const std::string written = sheet::writeCsv(first);
    const sheet::ReadResult again = sheet::parseCsv(written, "again.csv");
    if (!again)
        fail("written rows are refused");
    const sheet::Sheet& second = again.sheet();
    if (second.size() != first.size())
        fail("written rows read back as another number of rows");
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first.row(i).label != second.row(i).label || first.row(i).inputs != second.row(i).inputs)
            fail("a row reads back changed");
    }
    return 0;
}
