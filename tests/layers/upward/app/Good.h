// Allowed: down the layers, also through a layer between.
#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"
