#pragma once
// Assembling the Library from the built-in records and the stored templates, and
// the name rules the lists share.
#include "core/character.h"
#include "core/library.h"
#include "core/storage.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

using LibraryPtr = std::shared_ptr<const Library>;

// Library assembly: built-in records first, stored ones over them in store
// order, then homebrew backgrounds hide built-in ones with the same name or alias
// unless a hero uses the built-in one.
LibraryPtr buildLibrary(const BuiltinIndex& builtin, std::vector<Json> storedTemplates,
                        const std::vector<std::string>& heroBackgroundIds);
// The Library of the stored templates, with the stored heroes' backgrounds
// protecting the built-in ones they use.
LibraryPtr buildLibrary(const BuiltinIndex& builtin, Storage& storage);
std::vector<std::string> heroBackgroundIds(const std::vector<Character>& heroes);
// Merges same-named entries (trimmed, lower-cased): a later non-SRD record
// replaces an SRD one and takes over its source; otherwise the first stays.
std::vector<TemplatePtr> preferHomebrew(const std::vector<TemplatePtr>& list);
// Trimmed and lower-cased (Unicode).
std::string normalName(const std::string& s);

}  // namespace vm
