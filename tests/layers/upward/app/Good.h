// Allowed: the app reaches every layer below it.
#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"
#include "install/Install.h"
#include "login/LoginEntry.h"
#include "ui/QuestionBox.h"
