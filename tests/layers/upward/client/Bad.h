#include "frame/LauncherFrame.h"
