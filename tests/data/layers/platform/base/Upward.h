#pragma once
#include <cstdint>
#include "platform/base/Colour.h"
#include "core/Variant.h"
