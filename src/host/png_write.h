// Writes the 320 x 200 frame through its 6-bit palette as an RGB PNG.
#pragma once

#include <cstdint>
#include <string>

bool Write_Frame_Png(const std::string& path, const std::uint8_t* frame, const std::uint8_t* palette);
