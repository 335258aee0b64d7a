/*
 * Turns a ReadError or WriteError into a message, in English for the command line and in Chinese
 * for the window, by switching on the error's kind and splicing in the file name, row and number.
 * The Chinese messages use the helpers here: captionZh and fieldZh name a sheet-file key by its
 * window caption, typeZh names a JSON type, and systemReasonZh puts a common errno into Chinese.
 * Every function here depends only on its arguments or the error's fields, so they may be called
 * in any order.
 */
#include "sheet/file_error.h"

#include "sheet/sheet_file.h"

#include <cerrno>
#include <string_view>

namespace sheet {

namespace {

// The Chinese caption of a key of the sheet file, as the window labels it.
std::string_view captionZh(std::string_view key)
{
    // Keys are matched exactly. A nested key is written with a dot after its parent, as in
    // "circuit.margin", so the caller must pass it in that form.
    static constexpr std::pair<std::string_view, std::string_view> kCaptions[] = {
        {"format", "格式名称"},
        {"version", "格式版本"},
        {"profile", "限值方案"},
        {"columns", "列名表"},
        {"rows", "行列表"},
        {"label", "编号"},
        {"supplyTemperature", "供水温度"},
        {"returnTemperature", "回水温度"},
        {"load", "负荷"},
        {"flow", "流量"},
        {"diameter", "管径"},
        {"density", "介质密度"},
        {"roughness", "管道粗糙度"},
        {"length", "管长"},
        {"coefficient", "局部阻力系数"},
        {"runCount", "单双程"},
        {"result", "计算结果"},
        {"material", "管材"},
        {"upstream", "上游管段"},
        {"terminalDrop", "末端压差"},
        {"circuit", "环路设置"},
        {"circuit.sourceLoss", "热源损失"},
        {"circuit.margin", "扬程裕量"},
    };
    // A linear search, which is enough for a table this short; the first match wins.
    for (const auto& [name, caption] : kCaptions) {
        if (name == key)
            return caption;
    }
    // An empty caption is what fieldZh tests for to fall back to the bare key.
    return {};
}

std::string_view typeZh(std::string_view type)
{
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {"null", "空值"},
        {"boolean", "布尔值"},
        {"number", "数值"},
        {"text", "文本"},
        {"list", "列表"},
        {"object", "对象"},
    };
    for (const auto& [name, zh] : kTypes) {
        if (name == type)
            return zh;
    }
    // A type name not in the table comes back unchanged, so the message shows the English word
    // rather than nothing.
    return type;
}

// "a text", "an object"
std::string withArticle(std::string_view noun)
{
    // Only the first letter decides: "object" -> "an object", "number" -> "a number", "" -> "a ".
    const bool vowel =
        !noun.empty() && std::string_view("aeiou").find(noun.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(noun);
}

// “流量”(flow) for a key with a caption, “foo” for one without.
std::string fieldZh(std::string_view key)
{
    const std::string_view caption = captionZh(key);
    if (caption.empty())
        return "“" + std::string(key) + "”";
    // For example, "flow" -> “流量”(flow) and "foo" -> “foo”.
    return "“" + std::string(caption) + "”(" + std::string(key) + ")";
}

// The file limit in whole MiB, rounded down: a file refused as too large is always
// above it.
std::string maxFileMiB() { return std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB"; }

} // namespace

std::string systemReasonZh(int systemError, std::string_view systemMessage)
{
    std::string_view reason;
    switch (systemError) {
    case EACCES:
    case EPERM:
        reason = "没有权限";
        break;
    // EDQUOT is not defined on every platform, hence the guard; where it exists, an exceeded quota
    // reads the same as a full disk.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        reason = "磁盘空间不足";
        break;
    case ENOENT:
    case ENOTDIR:
        reason = "文件或文件夹不存在";
        break;
    case EROFS:
        reason = "存储位置为只读";
        break;
    default:
        // Any other errno gives the system's words alone, and an empty string when there are none.
        return std::string(systemMessage);
    }
    if (systemMessage.empty())
        return std::string(reason);
    // Full-width brackets, matching the Chinese text around them.
    return std::string(reason) + "（" + std::string(systemMessage) + "）";
}

std::string ReadError::messageEn() const
{
    const std::string n = std::to_string(number);
    std::string where = file + ": ";
    // For UnclosedQuote, row holds a line number, which that case words itself as "line N". Adding
    // "row N: " here would name it twice.
    if (row > 0 && kind != ReadErrorKind::UnclosedQuote)
        where += "row " + std::to_string(row) + ": ";
    switch (kind) {
    case ReadErrorKind::NotFound:
        return where + "no such file";
    case ReadErrorKind::NotAFile:
        return where + "not a file";
    case ReadErrorKind::CannotRead:
        return where + "cannot read: " + systemMessage;
    case ReadErrorKind::TooLarge:
        return where + "too large for a sheet (" + n + " bytes; at most " + maxFileMiB() + ")";
    case ReadErrorKind::TooManyRows:
        return where + "too many rows (" + n + "; a sheet holds at most " + std::to_string(kMaxRows) + ")";
    case ReadErrorKind::RowTooLong:
        return where + "the texts take " + n + " bytes; a row holds at most " +
            std::to_string(kMaxRowTextBytes);
    case ReadErrorKind::HeadTooLong:
        return where + "the profile and the report's title block take " + n + " bytes; at most " +
            std::to_string(kMaxHeadTextBytes);
    case ReadErrorKind::NotUtf8:
        return where + "not UTF-8 text (byte " + n + "); save it as CSV UTF-8";
    case ReadErrorKind::NotJson:
        return where + "not a sheet: not JSON (byte " + n + ")";
    case ReadErrorKind::NotASheet:
        return where + "not a pipecalc sheet";
    case ReadErrorKind::NewerFormat:
        return where + "saved in sheet format version " + n +
            " by a newer pipecalc; this one reads version " + std::to_string(kFormatVersion) + " and earlier";
    case ReadErrorKind::WrongType:
        // This branch builds its prefix from file rather than where, so the row is named once:
        // "f.pipecalc: row 3 is a number, expected a list".
        if (field.empty()) // the row itself
            return file + ": row " + std::to_string(row) + " is " + withArticle(found) + ", expected " +
                withArticle(expected);
        return where + "\"" + field + "\" is " + withArticle(found) + ", expected " + withArticle(expected);
    case ReadErrorKind::MissingField:
        return where + "\"" + field + "\" is missing";
    case ReadErrorKind::NoCsvHeader:
        return where + "the first line names none of the sheet's columns (编号, 供水温度(℃), ...)";
    case ReadErrorKind::UnclosedQuote:
        return where + "line " + std::to_string(row) + ": a quoted field is never closed";
    }
    // Reached only if kind holds a value outside the enumerators; every listed kind returns above.
    return where + "cannot be read";
}

std::string ReadError::messageZh() const
{
    const std::string n = std::to_string(number);
    const std::string name = "文件“" + file + "”";
    // Built for every kind, but only the field messages use it: row 3 -> "第 3 行的", row 0 -> "", so
    // MissingField then reads "文件“f”中缺少…".
    const std::string atRow = row > 0 ? "第 " + std::to_string(row) + " 行的" : std::string();
    switch (kind) {
    case ReadErrorKind::NotFound:
        return name + "不存在。";
    case ReadErrorKind::NotAFile:
        // The path is quoted alone, without the 文件 prefix that name carries, since the message
        // says it is not a file.
        return "“" + file + "”不是文件。";
    case ReadErrorKind::CannotRead:
        return "无法读取" + name + "：" + systemReasonZh(systemError, systemMessage);
    case ReadErrorKind::TooLarge:
        return name + "过大（" + n + " 字节），计算表文件不能超过 " + maxFileMiB() + "。";
    case ReadErrorKind::TooManyRows:
        return name + "的行数过多（" + n + " 行），计算表最多 " + std::to_string(kMaxRows) + " 行。";
    case ReadErrorKind::RowTooLong:
        // Unlike atRow, the row number is always written here, even when row is 0.
        return name + "中第 " + std::to_string(row) + " 行的编号、各项输入和管材共 " + n +
            " 字节，每行最多 " + std::to_string(kMaxRowTextBytes) + " 字节。";
    case ReadErrorKind::HeadTooLong:
        return name + "中的限值方案名称与计算书信息共 " + n + " 字节，最多 " +
            std::to_string(kMaxHeadTextBytes) + " 字节。";
    case ReadErrorKind::NotUtf8:
        return name + "不是 UTF-8 编码的文本（第 " + n + " 字节）。请将其另存为“CSV UTF-8”格式后再打开。";
    case ReadErrorKind::NotJson:
        return name + "不是计算表文件：第 " + n + " 字节处的内容无法识别。";
    case ReadErrorKind::NotASheet:
        return name + "不是计算表文件。";
    case ReadErrorKind::NewerFormat:
        return name + "由较新版本的程序保存（格式版本 " + n + "），本程序只能打开格式版本 " +
            std::to_string(kFormatVersion) + " 及更早的计算表。";
    case ReadErrorKind::WrongType:
        // For a row that is not a list, field is empty, so the message names the row instead of a
        // key.
        if (field.empty()) // the row itself
            return name + "中第 " + std::to_string(row) + " 行应为" + std::string(typeZh(expected)) +
                "，实为" + std::string(typeZh(found)) + "。";
        return name + "中" + atRow + fieldZh(field) + "应为" + std::string(typeZh(expected)) + "，实为" +
            std::string(typeZh(found)) + "。";
    case ReadErrorKind::MissingField:
        return name + "中" + atRow + "缺少" + fieldZh(field) + "。";
    case ReadErrorKind::NoCsvHeader:
        return name + "的第一行没有可识别的列标题（如“编号”“管径(m)”）。";
    case ReadErrorKind::UnclosedQuote:
        return name + "第 " + std::to_string(row) + " 行有一个以引号开始的字段没有结束。";
    }
    return "无法读取" + name + "。";
}

// The English message gives the system's words without translation; only the Chinese message maps
// the errno through systemReasonZh.
std::string WriteError::messageEn() const { return file + ": cannot save: " + systemMessage; }

std::string WriteError::messageZh() const
{
    return "无法保存文件“" + file + "”：" + systemReasonZh(systemError, systemMessage);
}

} // namespace sheet
