// An upward edge and a game header in the framework.
#include "app/ModeEntries.h"
#include "resource.h"
#include "framework/Window.h"
