#pragma once
// ICU's collation of a UTF-8 locale, for the POSIX half where the build has ICU.

#include <memory>
#include <string>

#include "collate/collate.h"

namespace lv::detail {

#if LV_HAVE_ICU
// For a locale name such as "de_DE"; null when ICU has no collator for it.
std::unique_ptr<LocaleCollation> MakeIcuCollation(const std::string& locale);
#endif

}  // namespace lv::detail
