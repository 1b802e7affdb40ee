// readJson against nlohmann's parser: the same document or the same refusal, with
// the same number types and key order, on edge cases and on the shipped data.
#include "core/embedded.h"
#include "core/json_reader.h"
#include "engine/data/builtin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace vm;

namespace {

// Equal values of equal types in the same order (Json's == calls 1 and 1u and 1.0
// equal and ignores nothing else, so the types are compared first).
::testing::AssertionResult same(const Json& a, const Json& b, const std::string& at = "$") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump().substr(0, 80) << " (type " << int(a.type())
                                             << ") / " << b.type_name() << " " << b.dump().substr(0, 80) << " (type " << int(b.type()) << ")";
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.size() << " / " << b.size() << " keys";
        auto ia = a.begin(), ib = b.begin();
        for (; ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return ::testing::AssertionFailure() << at << ": key " << ia.key() << " / " << ib.key();
            if (auto r = same(*ia, *ib, at + "." + ia.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.size() << " / " << b.size() << " items";
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = same(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    // dump() keeps what == does not: the sign of a zero, every digit of a double.
    if (a.dump() != b.dump()) return ::testing::AssertionFailure() << at << ": " << a.dump() << " / " << b.dump();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult readsAsNlohmann(std::string_view text) {
    const Json mine = readJson(text);
    const Json theirs = Json::parse(text.begin(), text.end(), nullptr, false);
    if (mine.is_discarded() != theirs.is_discarded())
        return ::testing::AssertionFailure() << (mine.is_discarded() ? "refused" : "accepted") << " what nlohmann "
                                             << (theirs.is_discarded() ? "refuses" : "accepts");
    if (mine.is_discarded()) return ::testing::AssertionSuccess();
    return same(mine, theirs);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST(ReadJson, EdgeCasesReadAsNlohmannReadsThem) {
    const std::string nul("[\"a\0b\"]", 8);
    // Nesting up to the limit.
    const std::string nested = std::string(63, '[') + "{\"a\":1}" + std::string(63, ']');
    const std::string cases[] = {
        // documents and whitespace
        "{}", "[]", " \t\r\n{\"a\" : [ 1 , 2 ] }\n", "\"text\"", "true", "false", "null", "42",
        "{\"b\":1,\"a\":{\"d\":[],\"c\":{}}}", nested, nested.substr(1),
        // a repeated key keeps its first place and takes the last value
        "{\"a\":1,\"b\":2,\"a\":3}", "{\"a\":{\"x\":1},\"a\":[2]}",
        // integers: unsigned without a sign, signed with one, doubles past the range
        "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "99999999999999999999999", "[1,-1,1.0,-1.0]",
        // doubles
        "0.5", "-0.0", "1e3", "1E+3", "1e-3", "-1.25e-3", "2.5E2", "0.1", "123456789.123456789",
        "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308", "1e400", "-1e400", "1e-400",
        // malformed numbers
        "01", "-01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "1.5.2", "--1", "-a",
        // literals
        "tru", "nul", "falsey", "True", "nan", "Infinity",
        // strings: UTF-8, escapes, controls
        "\"Вельмора — лист\"", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\u0041\"", "\"\\u00e9\\u0007\"",
        "\"\\ud83d\\ude00\"", "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83dx\"", "\"\\u12\"", "\"\\x\"", "\"\\",
        "\"a\tb\"", "\"a\nb\"", "\"\x7f\"", "\"\x1f\"", nul, "\"unterminated",
        "\"\xF0\x9F\x98\x80\"", "\"\xEF\xBF\xBF\"", "\"\xF4\x8F\xBF\xBF\"",
        // invalid UTF-8: overlong, surrogate, past U+10FFFF, stray and cut sequences
        "\"\xC0\xAF\"", "\"\xC1\xBF\"", "\"\xE0\x9F\x80\"", "\"\xED\xA0\x80\"", "\"\xF0\x8F\x80\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\x80\"", "\"\xBF\"", "\"\xD0\"", "\"\xD0\"x",
        "\"\xE2\x82\"", "\"\xF0\x9F\x98\"", "\"\xFF\"",
        // byte-order marks
        "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB{}", "\xEF{}",
        // structure errors
        "", "   ", "{", "[", "}", "]", "{\"a\":1,}", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":}", "{1:2}",
        "{'a':1}", "{} {}", "{}x", "[1]]", "{\"a\":1}}", "[\"a\"\"b\"]", "/* c */ {}", "{} // c",
    };
    for (const std::string& text : cases) EXPECT_TRUE(readsAsNlohmann(text)) << "text: " << text;
}

// Past kMaxJsonDepth levels, or with a NUL byte anywhere (nlohmann's parser ends the
// text at a NUL and accepts what came before), a text is refused, whichever path reads it.
TEST(ReadJson, RefusesDeepNestingAndNulBytes) {
    auto arrays = [](int n, const std::string& inner = "1") { return std::string(n, '[') + inner + std::string(n, ']'); };
    std::string objects = "1";
    for (int i = 0; i < 65; ++i) objects = "{\"a\":" + objects + "}";
    const std::string bracketsInText = "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]";
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {arrays(64), true},
        {arrays(65), false},
        {objects, false},
        {arrays(50000, "[]"), false},
        // \u escapes send the text to nlohmann's parser, which would take the nesting
        {"[\"\\u0041\"," + arrays(100) + "]", false},
        {"[\"\\u0041\"," + arrays(60) + "]", true},
        {bracketsInText, true},
        {std::string("{}\0garbage", 10), false},
        {std::string("{\"a\":1}\0", 8), false},
        {std::string("\0"), false},
    };
    for (const auto& c : cases) {
        const Json j = readJson(c.text);
        EXPECT_EQ(!j.is_discarded(), c.accepted) << c.text.substr(0, 120);
    }
    EXPECT_EQ(jsonDepthOverflow(arrays(65)), 64u);
    EXPECT_EQ(jsonDepthOverflow(objects), 5u * 64u);
    EXPECT_EQ(jsonDepthOverflow(arrays(64)), std::string_view::npos);
    EXPECT_EQ(jsonDepthOverflow(bracketsInText), std::string_view::npos);
}

// The built-in data and the shipped pack, as written and in the compact form the
// stores hold.
TEST(ReadJson, ShippedDataReadsAsNlohmannReadsIt) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : builtinDataFiles()) files.emplace_back(std::string(f.path), std::string(f.data));
    files.emplace_back("srd-5e.json", readFile(std::string(VELMORA_SOURCE_DIR) + "/packs/srd-5e.json"));
    ASSERT_GE(files.size(), 10u);
    for (const auto& [name, text] : files) {
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_TRUE(readsAsNlohmann(text)) << name;
        const Json doc = Json::parse(text);
        EXPECT_TRUE(readsAsNlohmann(doc.dump())) << name << " (compact)";
        // What the stores write: one record per row.
        if (!doc.is_array()) continue;
        for (const auto& rec : doc) ASSERT_TRUE(readsAsNlohmann(rec.dump())) << name << ": " << rec.dump();
    }
}
