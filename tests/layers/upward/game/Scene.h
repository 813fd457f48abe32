// The header the board headers beside it must not include, for the include check's own test.
#pragma once
#include "board/Angle.h"
