#pragma once
#include "platform/ui/Form.h"
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
