// The pictures that a skin file names, with the drawing hints of its elements.
#pragma once

#include <string>
#include <vector>

#include "art_item.h"

// Every image element with an "art" attribute, and every button's up, down and selected image
// (sized by the button's rectangle), in document order. A path named twice is listed once.
std::vector<ArtItem> CollectSkinArt(const std::string& hostXmlPath);
