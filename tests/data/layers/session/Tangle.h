#pragma once
#include "community/ChatRecognition.h"
#include "tests/fixtures/FakeServer.h"
