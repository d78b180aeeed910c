#pragma once
// The import's box in words: what the file is, what a merge of it would do, and what of it
// cannot be taken or kept.

#include <string>

#include "store/exchange/import.h"

namespace lv {

// Whose export the file is, as the box names it.
const char* ImportSource(ImportFormat format);

// The box's text before its answers: the question (or, where nothing would change, that
// nothing was imported), then a line for each count that is not nought. mark is the imported
// rows' mark.
std::string ImportBoxText(const std::string& path, const ImportRead& read, const ImportPlan& plan,
                          const std::string& mark);

// Whether a merge would change the list at all.
bool ImportChangesList(const ImportPlan& plan);

}  // namespace lv
