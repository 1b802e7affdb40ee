// Fuzzes readJson against nlohmann's parser: for any bytes both accept or both
// refuse, and what they accept is the same document (types, key order, digits);
// texts nested too deep or holding a NUL byte are refused.
#include "core/json_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

bool same(const vm::Json& a, const vm::Json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    return a.dump() == b.dump();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vm::Json mine = vm::readJson(text);
    if (text.find('\0') != std::string_view::npos || vm::jsonDepthOverflow(text) != std::string_view::npos) {
        check(mine.is_discarded());
        return 0;
    }
    const vm::Json theirs = vm::Json::parse(text.begin(), text.end(), nullptr, false);
    check(mine.is_discarded() == theirs.is_discarded());
    if (!mine.is_discarded()) check(same(mine, theirs));
    return 0;
}
