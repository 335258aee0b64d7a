#include "sheet/file_error.h"
#include "sheet/file_io.h"
#include "sheet/sheet_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct ReasonCase {
    const char* name;
    int systemError;
    const char* systemMessage;
    const char* reasonZh;
};

// The common causes in Chinese, the system's words kept after them; anything else,
// and a message without an errno behind it, in the system's words alone.
const ReasonCase kReasons[] = {
    {"no-permission", EACCES, "Permission denied", "没有权限（Permission denied）"},
    {"operation-not-permitted", EPERM, "Operation not permitted", "没有权限（Operation not permitted）"},
    {"no-space", ENOSPC, "No space left on device", "磁盘空间不足（No space left on device）"},
#ifdef EDQUOT
    {"over-quota", EDQUOT, "Disk quota exceeded", "磁盘空间不足（Disk quota exceeded）"},
#endif
    {"not-found", ENOENT, "No such file or directory", "文件或文件夹不存在（No such file or directory）"},
    {"read-only", EROFS, "Read-only file system", "存储位置为只读（Read-only file system）"},
    {"other-cause", EIO, "Input/output error", "Input/output error"},
    {"library-words", 0, "cannot start the workbook", "cannot start the workbook"},
};

TEST(SystemReason, CommonCausesAreWordedInChinese)
{
    for (const ReasonCase& c : kReasons) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheet::systemReasonZh(c.systemError, c.systemMessage), c.reasonZh);

        const sheet::WriteError write{"plan.pipecalc", c.systemMessage, c.systemError};
        EXPECT_EQ(write.messageZh(), std::string("无法保存文件“plan.pipecalc”：") + c.reasonZh);
        // The command line keeps the system's own words.
        EXPECT_EQ(write.messageEn(), std::string("plan.pipecalc: cannot save: ") + c.systemMessage);

        sheet::ReadError read;
        read.kind = sheet::ReadErrorKind::CannotRead;
        read.file = "plan.pipecalc";
        read.systemMessage = c.systemMessage;
        read.systemError = c.systemError;
        EXPECT_EQ(read.messageZh(), std::string("无法读取文件“plan.pipecalc”：") + c.reasonZh);
    }
}

// A save into a folder that is not there: the errno travels with the message.
TEST(SystemReason, AFailedSaveKeepsTheSystemsCause)
{
    const sheet_test::TempDir dir;
    const auto nowhere = dir / "no-such-folder" / "plan.pipecalc";
    const std::optional<sheet::WriteError> error = sheet::saveFileAtomically(nowhere, "{}");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->systemError, ENOENT);
    EXPECT_EQ(error->messageZh(),
        "无法保存文件“" + sheet::pathText(nowhere) + "”：文件或文件夹不存在（" + error->systemMessage + "）");
}

} // namespace
