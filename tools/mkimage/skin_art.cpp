#include "skin_art.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include <tinyxml.h>

#include "hu/text.h"

namespace {

COLORREF ParseHexColor(const char* hex) {
  if (!hex) return RGB(0x22, 0x30, 0x3c);
  const unsigned long v = strtoul(hex, nullptr, 16);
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

class Collector {
 public:
  std::vector<ArtItem> items;

  void Walk(const TiXmlElement* element) {
    for (; element; element = element->NextSiblingElement()) {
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
    if (const char* box = e->Attribute("labelbox")) sscanf(box, "%d,%d", &item.labelLeft, &item.labelRight);
    Add(std::move(item));
  }

  void Button(const TiXmlElement* button) {
    const TiXmlElement* name = button->FirstChildElement("name");
    if (!name) return;
    ArtItem item;
    item.kind = name->Attribute("art") ? name->Attribute("art") : "button";
    item.width = IntAttribute(name, "width");
    item.height = name->Attribute("height") ? IntAttribute(name, "height") : item.width;
    const char* label = name->Attribute("label");
    item.label = hu::FromUtf8(label ? label : (name->GetText() ? name->GetText() : ""));
    item.background = ParseHexColor(name->Attribute("bg"));
    const struct {
      const char* element;
      ArtItem::Look look;
    } looks[] = {{"uppath", ArtItem::Look::Up},
                 {"dnpath", ArtItem::Look::Down},
                 {"selpath", ArtItem::Look::Selected}};
    for (const auto& l : looks) {
      const TiXmlElement* path = button->FirstChildElement(l.element);
      if (!path || !path->GetText()) continue;
      ArtItem look = item;
      look.devicePath = path->GetText();
      look.look = l.look;
      Add(std::move(look));
    }
  }

  std::set<std::string> seen_;
};

}  // namespace

std::vector<ArtItem> CollectSkinArt(const std::string& hostXmlPath) {
  TiXmlDocument doc;
  FILE* file = fopen(hostXmlPath.c_str(), "rb");
  const bool loaded = file && doc.LoadFile(file, TIXML_ENCODING_UTF8);
  if (file) fclose(file);
  if (!loaded || !doc.RootElement()) {
    fprintf(stderr, "mkimage: %s does not parse\n", hostXmlPath.c_str());
    exit(1);
  }
  Collector collector;
  collector.Walk(doc.RootElement()->FirstChildElement());
  return std::move(collector.items);
}
