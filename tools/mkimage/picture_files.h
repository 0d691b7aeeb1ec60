// Writing a canvas as the device stores pictures: BMP files and boot-logo images.
#pragma once

#include "canvas.h"

#include <string>

// 24-bit Windows bitmap, rows from the bottom. False when the file cannot be written.
bool WriteBmp(const std::string& hostPath, const Canvas& canvas);

// The boot-logo store's form: an 8-byte header, then 16-bit RGB 5-6-5 pixels, rows from the top.
bool WriteRgb565(const std::string& hostPath, const Canvas& canvas);
