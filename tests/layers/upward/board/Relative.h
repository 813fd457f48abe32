// A board header reaching up through a relative path, for the include check's own test.
#pragma once
#include "../game/Scene.h"
