// The installation reaches neither the windows of the login nor the skinned UI.
#include "login/LoginWindow.h"
#include "ui/QuestionBox.h"
#include "update/UpdateTrigger.h"
#include "client/Places.h"
