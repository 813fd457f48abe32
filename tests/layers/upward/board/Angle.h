// A board header reaching up to the game scene in angle brackets, for the include check's own test.
#pragma once
#include <game/Scene.h>
