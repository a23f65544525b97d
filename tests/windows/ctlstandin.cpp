// The stand-in orvanectl.exe inside the installer that scripts/windows-check.sh builds: it
// carries orvanectl.rc's resources, which the check program reads.

#include "host/windows/console.h"

#include <cstdio>

int main()
{
    orvane::win::useUtf8ConsoleOutput();
    std::puts("orvanectl stand-in");
    return 0;
}
