// Constants of plain geometry, for the game and the data generator alike.
#pragma once

constexpr double Pi = 3.14159265358979323846;
