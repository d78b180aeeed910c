#pragma once
// One file out of a ZIP archive, found through its central directory.

#include <optional>
#include <string>
#include <string_view>

namespace lv {

bool LooksLikeZip(std::string_view bytes);

// The bytes of the archive's entry whose name is name, or ends with "/" and name; none where
// there is no such entry, or it is not stored or deflated, is damaged, or would pass limit.
std::optional<std::string> ZipEntry(std::string_view zip, std::string_view name, std::size_t limit);

}  // namespace lv
