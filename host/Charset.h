// Conversion between the system's GBK texts and UTF-8, for the transcript and
// for scripts. A byte sequence that the source encoding does not allow, or a
// character that the target encoding lacks, becomes one '?', so a conversion
// never fails and never drops the rest of the text.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace host
