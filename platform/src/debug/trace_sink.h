// Where every debug trace of the process goes: standard error, the HU_LOG file, the test capture.
#pragma once

#include <string_view>

namespace hu::trace {

void Write(std::u16string_view text);

}  // namespace hu::trace
