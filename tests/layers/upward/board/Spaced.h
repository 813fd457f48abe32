// A board header reaching up with a spaced directive, for the include check's own test.
#pragma once
// The space after the "#" is what this file tests.
// clang-format off
#  include "game/Scene.h"
// clang-format on
