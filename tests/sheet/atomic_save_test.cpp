#include "sheet/file_io.h"
#include "sheet/sheet_file.h"
#include "tests/sheet/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A sheet large enough (about four megabytes) that a kill often lands inside a save.
sheet::Sheet bigSheet(const std::string& label)
{
    sheet::Sheet s;
    s.reserve(4000);
    for (int i = 0; i < 4000; ++i) {
        sheet::Row row;
        // Each row's texts near the row limit.
        row.label = label + " " + std::to_string(i) + std::string(960, 'x');
        row.inputs.flow = std::to_string(500 + i);
        row.inputs.diameter = "0.068";
        s.appendRow(std::move(row));
    }
    return s;
}

#ifndef _WIN32
TEST(AtomicSave, AFileLeftByAKilledSaveAlwaysOpens)
{
    sheet_test::TempDir dir;
    const auto path = dir / "plan.pipecalc";
    const std::string first = sheet::writeSheetJson(bigSheet("first"));
    const std::string second = sheet::writeSheetJson(bigSheet("second"));
    // Both versions open whole, so a file equal to either opens.
    for (const std::string* version : {&first, &second}) {
        const sheet::ReadResult read = sheet::parseSheetJson(*version, "version");
        ASSERT_TRUE(read) << read.error().messageEn();
        ASSERT_EQ(read.sheet().size(), 4000u);
    }
    ASSERT_FALSE(sheet::saveFileAtomically(path, first));

    // Kills at random moments, until enough of them have landed inside a save (a
    // temporary file left behind shows it) for the test to mean something.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int killedMidSave = 0;
    for (int round = 0; round < 40 || (killedMidSave < 5 && round < 400); ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child saves the two versions in turn until it is killed.
            for (int i = 0;; ++i) {
                if (sheet::saveFileAtomically(path, i % 2 ? first : second))
                    _exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: a save failed";

        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes;
        ASSERT_FALSE(sheet::readFileBytes(path, bytes));
        ASSERT_TRUE(bytes == first || bytes == second) << "a file of " << bytes.size() << " bytes";

        // What else the kill left behind is a temporary file beside it, never the sheet.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path() == path)
                continue;
            EXPECT_EQ(entry.path().filename().string().rfind("plan.pipecalc.saving-", 0), 0u)
                << entry.path().filename();
            ++killedMidSave;
            std::filesystem::remove(entry.path());
        }
    }
    EXPECT_GE(killedMidSave, 5);
    std::printf("kills inside a save: %d\n", killedMidSave);
    EXPECT_TRUE(sheet::readSheetFile(path));
}
#endif

} // namespace
