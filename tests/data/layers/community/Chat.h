#pragma once
#include "session/cParser.h"
#include "dialogs/Dialogs.h"
