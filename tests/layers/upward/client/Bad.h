#include "frame/Lander_KtDlg.h"
