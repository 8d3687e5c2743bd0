// The frame gets its game URL from the app, never from the login.
#include "browser/GamePageView.h"
#include "login/LoginEntry.h"
