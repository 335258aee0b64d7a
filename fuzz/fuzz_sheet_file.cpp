// Any bytes as a .pipecalc sheet file, then, when it is read, as its own round trip.
//
// The reader returns a sheet or a refusal, nothing else: no exception escapes it, and
// a refusal names the file and words itself in both languages. A sheet it returns
// is written and read back to the same rows, settings and circuit, and written again
// to the same text.

#include "sheet/sheet_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_sheet_file: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const sheet::ReadResult read = sheet::parseSheetJson(bytes, "fuzz.pipecalc");
    if (!read) {
        const sheet::ReadError& error = read.error();
        if (error.messageEn().rfind("fuzz.pipecalc: ", 0) != 0 ||
            error.messageZh().find("fuzz.pipecalc") == std::string::npos)
            fail("a refusal that does not name the file");
        return 0;
    }
    const sheet::Sheet& first = read.sheet();
    if (first.size() > sheet::kMaxRows)
        fail("more rows than a sheet holds");
    const std::string written = sheet::writeSheetJson(first);
    const sheet::ReadResult again = sheet::parseSheetJson(written, "again.pipecalc");
    if (!again)
        fail("a written sheet is refused");
    const sheet::Sheet& second = again.sheet();
    if (second.size() != first.size() || second.profileId() != first.profileId() ||
        second.circuitSettings() != first.circuitSettings() || second.customLimits() != first.customLimits())
        fail("a written sheet reads back with other rows, another profile or other settings");
    if (first.circuit().leftOut != second.circuit().leftOut ||
        first.circuit().loops.size() != second.circuit().loops.size())
        fail("a written sheet reads back with another circuit");
    for (std::size_t i = 0; i < first.size(); ++i) {
        const sheet::Row& a = first.row(i);
        const sheet::Row& b = second.row(i);
        if (a.label != b.label || a.inputs != b.inputs || a.outcome.shown != b.outcome.shown || b.changed() ||
            a.material != b.material || a.upstream != b.upstream || a.terminalDrop != b.terminalDrop ||
            a.outcome.statusEn != b.outcome.statusEn)
            fail("a row reads back changed");
        if (!a.outcome.calculates() && (a.outcome.statusEn.empty() || a.outcome.statusZh.empty()))
            fail("a row that does not calculate says nothing");
    }
    if (sheet::writeSheetJson(second) != written)
        fail("writing a read sheet again gives another text");
    return 0;
}
