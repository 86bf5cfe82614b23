#pragma once
#include "platform/ui/Form.h"
#include "platform/net/TcpClient.h"
#include <ft2build.h>
