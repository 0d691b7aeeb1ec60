/*
 * Resolves a record's field names to elements of its section and stores their texts, coordinates
 * and buttons; every lookup by name goes through Find.
 */
#include "skin_record.h"

#include "skin_text.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

const TiXmlElement* SkinSectionReader::Find(const char* name) const {
  // Only the first slash splits, so names reach one group deep.
  const char* slash = strchr(name, '/');
  if (!slash) return m_pSection ? m_pSection->FirstChildElement(name) : nullptr;
  const std::string group(name, slash);
  const TiXmlElement* parent = m_pSection ? m_pSection->FirstChildElement(group.c_str()) : nullptr;
  return parent ? parent->FirstChildElement(slash + 1) : nullptr;
}

void SkinSectionReader::Image(const char* name, SkinPath& path) const { CopySkinText(Find(name), path); }

void SkinSectionReader::ReadRun(const char* stem, int first, SkinPath* paths, int count) const {
  char name[64];
  for (int i = 0; i < count; ++i) {
    // Stem "num" with first 1 and count 3 reads num1, num2 and num3 into paths[0] to paths[2].
    snprintf(name, sizeof name, "%s%d", stem, first + i);
    Image(name, paths[i]);
  }
}

void SkinSectionReader::Position(const char* name, SkinPos& pos) const {
  // A missing element sets both coordinates to 0, whereas a missing image leaves its path
  // untouched.
  const TiXmlElement* element = Find(name);
  pos.x = SkinNumberAttribute(element, "LocX");
  pos.y = SkinNumberAttribute(element, "LocY");
}

void SkinSectionReader::Buttons(CPtrArray& list) const { ParseSkinButtons(m_pSection, list); }

void SkinSectionReader::Buttons(const char* group, CPtrArray& list) const { ParseSkinButtons(Find(group), list); }
