// A sideways edge between two layers on the same level.
#include "frame/Lander_KtDlg.h"
#include "framework/Gdi.h"
