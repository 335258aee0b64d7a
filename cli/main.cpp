#include "cli/cli.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

// The arguments after the program's name, in UTF-8. Windows hands main() its
// arguments in the ANSI code page, which cannot hold 双; its wide command line can.
std::vector<std::string> utf8Arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    // The result lines hold 单 and 双 in UTF-8; a console shows them only in that code page.
    SetConsoleOutputCP(CP_UTF8);
    // The same bytes as everywhere: a CSV's CRLF stays CRLF, a line ends with LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#else
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
#endif
    return args;
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args = utf8Arguments(argc, argv);
    const std::vector<std::string_view> views(args.begin(), args.end());
    const int status = cli::runCli(views, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : cli::kExitFailed;
}
