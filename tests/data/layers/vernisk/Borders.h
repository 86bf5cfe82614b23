#pragma once
#include "platform/gfx/Dc.h"
#include "platform/ui/Form.h"
