/*
 * Loads a skin's XML and flattens its image and button elements into a list of pictures to draw.
 * The walk goes depth first from the root's children; an image element gives one item, a button up
 * to three that differ in path and look. Both kinds pass one gate that drops empty paths and
 * repeats, so the first element to name a path decides how it is drawn. The small parsers fall
 * back to defaults on missing attributes, while a file that does not load ends the program.
 */
#include "skin_art.h"

#include "hu/text.h"
#include "unit_language.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

COLORREF ParseHexColor(const char* hex) {
  // A missing colour becomes the same tone as the palette's kPanel.
  if (!hex) return RGB(0x22, 0x30, 0x3c);
  const unsigned long v = strtoul(hex, nullptr, 16);
  // The text is red, green, blue from the high byte down, but a COLORREF holds red in its low
  // byte, so the value is taken apart and packed anew.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// A picture that is not a button's may still take a button's look ("up", "down", "selected").
ArtItem::Look ParseLook(const char* look) {
  if (!look) return ArtItem::Look::Plain;
  const std::string name(look);
  if (name == "up") return ArtItem::Look::Up;
  if (name == "down") return ArtItem::Look::Down;
  if (name == "selected") return ArtItem::Look::Selected;
  return ArtItem::Look::Plain;
}

int IntAttribute(const TiXmlElement* e, const char* name) {
  const char* text = e->Attribute(name);
  return text ? atoi(text) : 0;
}

// The '|'-separated entries of an attribute, each split at its first `commas` commas.
std::vector<std::vector<std::string>> Entries(const char* text, size_t commas) {
  std::vector<std::vector<std::string>> entries;
  std::string all = text ? text : "";
  for (size_t start = 0; start < all.size();) {
    // The last entry has no '|' after it; find then returns npos, which is cut to the end of the
    // text.
    const size_t end = std::min(all.find('|', start), all.size());
    std::vector<std::string> parts;
    size_t from = start;
    for (size_t k = 0; k < commas; ++k) {
      // Cutting at the entry's end keeps a short entry from reading into the next one. Its missing
      // parts come out empty, so an entry has commas + 1 parts whatever it holds, and numbers read
      // from empty parts are 0.
      const size_t comma = std::min(all.find(',', from), end);
      parts.push_back(all.substr(from, comma - from));
      from = std::min(comma + 1, end);
    }
    // The rest stays whole, so a text in last place may hold commas: with 5 commas,
    // "10,20,30,40,7,Yes, go" ends in "Yes, go". It cannot hold a '|'.
    parts.push_back(all.substr(from, end - from));
    entries.push_back(parts);
    start = end + 1;
  }
  return entries;
}

// Needs at least four parts: x, y, width, height. 10,20,30,40 becomes the edges 10,20,40,60.
RECT RectOf(const std::vector<std::string>& p) {
  const int x = atoi(p[0].c_str()), y = atoi(p[1].c_str());
  return RECT{x, y, x + atoi(p[2].c_str()), y + atoi(p[3].c_str())};
}

// The label a button's picture shows: its "label", else its name.
std::u16string ButtonLabel(const TiXmlElement* name) {
  const char* label = name->Attribute("label");
  return hu::FromUtf8(label ? label : (name->GetText() ? name->GetText() : ""));
}

class Collector {
public:
  std::vector<ArtItem> items;

  void Walk(const TiXmlElement* element) {
    for (; element; element = element->NextSiblingElement()) {
      // The walk does not go down into a button, so a "name" child with an "art" attribute is not
      // taken for an image of its own.
      if (element->ValueStr() == "button") {
        Button(element);
        continue;
      }
      if (element->Attribute("art") && element->GetText()) Image(element);
      Walk(element->FirstChildElement());
    }
  }

private:
  void Add(ArtItem item) {
    // The empty test comes first, so that an empty path never enters the set; insert then reports
    // whether the path is new.
    if (item.devicePath.empty() || !seen_.insert(item.devicePath).second) return;
    items.push_back(std::move(item));
  }

  void Image(const TiXmlElement* e) {
    ArtItem item;
    item.devicePath = e->GetText();
    item.kind = e->Attribute("art");
    item.width = IntAttribute(e, "w");
    item.height = IntAttribute(e, "h");
    item.label = hu::FromUtf8(e->Attribute("label") ? e->Attribute("label") : "");
    item.background = ParseHexColor(e->Attribute("bg"));
    item.look = ParseLook(e->Attribute("look"));
    // A title whose room on its strip depends on where the unit's language puts the strip's
    // other texts has a box for Chinese of its own.
    const char* chineseBox = LabelsInChinese() ? e->Attribute("labelbox-chinese") : nullptr;
    // The common box serves when the Chinese one is absent or not wanted. With neither, the item
    // keeps the label edges it was created with.
    if (const char* box = chineseBox ? chineseBox : e->Attribute("labelbox"))
      sscanf(box, "%d,%d", &item.labelLeft, &item.labelRight);
    if (const char* origin = e->Attribute("keys")) Keys(e, origin, item);
    for (const auto& p : Entries(e->Attribute("labels"), 5))
      if (p.size() == 6) item.labels.push_back({RectOf(p), atoi(p[4].c_str()), hu::FromUtf8(p[5])});
    for (const auto& p : Entries(e->Attribute("titlekeys"), 4))
      if (p.size() == 5) item.keys.push_back({RectOf(p), "title", hu::FromUtf8(p[4])});
    for (const auto& p : Entries(e->Attribute("fields"), 3))
      if (p.size() == 4) item.fields.push_back(RectOf(p));
    // Each entry overwrites the one before, so the last frame counts.
    for (const auto& p : Entries(e->Attribute("frame"), 3))
      if (p.size() == 4) item.frame = RectOf(p);
    Add(std::move(item));
  }

  // The section's buttons that have pictures, the panel lying at `origin` ("x,y") on the screen.
  static void Keys(const TiXmlElement* panel, const char* origin, ArtItem& item) {
    const auto at = Entries(origin, 1);
    if (at.empty() || at[0].size() != 2) return;
    const int x0 = atoi(at[0][0].c_str()), y0 = atoi(at[0][1].c_str());
    const TiXmlElement* section = panel->Parent() ? panel->Parent()->ToElement() : nullptr;
    // The buttons are looked up beside the panel, in the first "buttons" list under the same
    // parent.
    const TiXmlElement* buttons = section ? section->FirstChildElement("buttons") : nullptr;
    for (const TiXmlElement* b = buttons ? buttons->FirstChildElement("button") : nullptr; b;
         b = b->NextSiblingElement("button")) {
      const TiXmlElement* name = b->FirstChildElement("name");
      if (!name || !b->FirstChildElement("uppath")) continue;
      // Buttons are placed on the screen but drawn here inside the panel's picture: LocX 130 with
      // the panel at 100 gives 30.
      const int x = IntAttribute(name, "LocX") - x0, y = IntAttribute(name, "LocY") - y0;
      const int w = IntAttribute(name, "width");
      // Without a height the button is square.
      const int h = name->Attribute("height") ? IntAttribute(name, "height") : w;
      item.keys.push_back(
          {RECT{x, y, x + w, y + h}, name->Attribute("art") ? name->Attribute("art") : "button", ButtonLabel(name)});
    }
  }

  // The labels of the keys of the button's list that have its size and, for a word, the words of
  // the keys in its row (at its height, as tall), each with its key's width. A key of one sign (a
  // digit of a pad) keeps the size of its kind beside keys of words.
  static std::vector<ArtItem::RowLabel> LabelsOfItsSizeAndRow(const TiXmlElement* button) {
    const auto place = [](const TiXmlElement* name) {
      const int w = IntAttribute(name, "width");
      return std::tuple(w, name->Attribute("height") ? IntAttribute(name, "height") : w, IntAttribute(name, "LocY"));
    };
    const TiXmlElement* own = button->FirstChildElement("name");
    // The button must have a "name" child, which Button() checks before it calls this.
    const auto [width, height, top] = place(own);
    const bool word = ButtonLabel(own).size() > 1;
    std::vector<ArtItem::RowLabel> labels;
    const TiXmlElement* list = button->Parent() ? button->Parent()->ToElement() : nullptr;
    for (const TiXmlElement* b = list ? list->FirstChildElement("button") : nullptr; b;
         b = b->NextSiblingElement("button")) {
      const TiXmlElement* name = b->FirstChildElement("name");
      if (!name) continue;
      const auto [w, h, y] = place(name);
      std::u16string label = ButtonLabel(name);
      // For "Enter", 80 by 60 at LocY 300, this takes any 80 by 60 key of the list, itself
      // included, and also a 120 by 60 "Shift" at LocY 300, but not a 60 by 60 "7" in that row.
      if (h == height && (w == width || (y == top && word && label.size() > 1)))
        labels.push_back({std::move(label), w});
    }
    return labels;
  }

  void Button(const TiXmlElement* button) {
    const TiXmlElement* name = button->FirstChildElement("name");
    if (!name) return;
    ArtItem item;
    item.kind = name->Attribute("art") ? name->Attribute("art") : "button";
    item.width = IntAttribute(name, "width");
    item.height = name->Attribute("height") ? IntAttribute(name, "height") : item.width;
    item.label = ButtonLabel(name);
    item.background = ParseHexColor(name->Attribute("bg"));
    item.rowLabels = LabelsOfItsSizeAndRow(button);
    const struct {
      const char* element;
      ArtItem::Look look;
    } looks[] = {{"uppath", ArtItem::Look::Up}, {"dnpath", ArtItem::Look::Down}, {"selpath", ArtItem::Look::Selected}};
    for (const auto& l : looks) {
      const TiXmlElement* path = button->FirstChildElement(l.element);
      if (!path || !path->GetText()) continue;
      // The looks share size, label and row labels; a copy is made for each path present, and a
      // missing path just leaves out that look.
      ArtItem look = item;
      look.devicePath = path->GetText();
      look.look = l.look;
      Add(std::move(look));
    }
  }

  // Holds paths exactly as the skin writes them, so two spellings of one path count as two
  // pictures.
  std::set<std::string> seen_;
};

}  // namespace

std::vector<ArtItem> CollectSkinArt(const std::string& hostXmlPath) {
  TiXmlDocument doc;
  FILE* file = fopen(hostXmlPath.c_str(), "rb");
  const bool loaded = file && doc.LoadFile(file, TIXML_ENCODING_UTF8);
  // Closed before the result is tested, so that both outcomes release the file.
  if (file) fclose(file);
  if (!loaded || !doc.RootElement()) {
    fprintf(stderr, "mkimage: %s does not parse\n", hostXmlPath.c_str());
    // Ending here means that a caller never gets an empty list in place of a failed load.
    exit(1);
  }
  Collector collector;
  collector.Walk(doc.RootElement()->FirstChildElement());
  // A member is not moved by a plain return, so the move is spelled out to avoid copying the list.
  return std::move(collector.items);
}
