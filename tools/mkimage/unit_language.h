// The language the image is built for: an image for a Chinese unit draws its pictures' labels in
// Chinese and starts the unit in Chinese; any other image is English throughout.
#pragma once

#include <string>

enum class UnitLanguage { English, Chinese };

// From the command line's name for it ("english", "chinese"); false for any other name.
bool ParseUnitLanguage(const std::string& name, UnitLanguage& language);

// The labels of a Chinese image from their table (data/art/labels-chinese.txt); false when it
// cannot be read. Until then every label stays as written.
bool UseChineseLabels(const std::string& tablePath);

// Whether the pictures' labels are drawn in Chinese (their table was read).
bool LabelsInChinese();

// The label as the image's language says it.
const std::u16string& InUnitLanguage(const std::u16string& label);

// The settings file's language entry set for the unit's language.
bool WriteUnitLanguage(const std::string& configIniPath, UnitLanguage language);
