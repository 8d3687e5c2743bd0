/*
 * Hands the whole command line to app::Run and returns its result as the process's exit code.
 */
#include "app/Run.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return app::Run(::GetCommandLineW());
}
