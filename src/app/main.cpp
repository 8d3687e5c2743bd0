#include "app/Lander_KtApp.h"

#include <windows.h>

// The one application object, alive for the whole process.
static CLander_KtApp theApp;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return theApp.Run();
}
