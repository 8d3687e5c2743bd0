// A sideways edge between two layers on the same level.
#include "frame/LauncherFrame.h"
#include "framework/Gdi.h"
