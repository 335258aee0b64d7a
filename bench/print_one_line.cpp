// The floor for bench/cli_startup.sh: a C++ program that only prints one line,
// through the same iostreams as pipecalc-cli.
#include <iostream>

int main()
{
    std::cout << "V=0.08M/S   R=1.4Pa/M    P=0.42KPa\n";
    return 0;
}
