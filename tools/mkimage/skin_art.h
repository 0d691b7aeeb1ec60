// The pictures that a skin file names, with the drawing hints of its elements.
#pragma once

#include "art_item.h"

#include <string>
#include <vector>

// Every image element with an "art" attribute, and every button's up, down and selected image
// (sized by the button's rectangle), in document order. A path named twice is listed once.
std::vector<ArtItem> CollectSkinArt(const std::string& hostXmlPath);
