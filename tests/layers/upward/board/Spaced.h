// A board header reaching up with a spaced directive, for the include check's own test.
#pragma once
#  include "game/Scene.h"
