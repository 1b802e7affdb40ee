#pragma once
// A source check of the QML files: every Text or Label whose text is bound to
// anything but string literals states `textFormat: Text.PlainText`, since the default
// (AutoText) renders a name such as `<img src="http://…">` as HTML and fetches the
// image. Rich text is allowed only where a file is named in the allowed list.
#include <string>
#include <string_view>
#include <vector>

namespace qmlcheck {

struct Finding {
    int line = 0;
    std::string what;
    std::size_t brace = 0;  // byte offset of the object's "{"
};

// The findings in one QML text. `richAllowed`: the file may use another format.
std::vector<Finding> textFindings(std::string_view qml, bool richAllowed = false);

// Blanks out comments and the contents of string literals (quotes kept), so that
// braces and words inside them do not count; line breaks stay where they were.
std::string codeOnly(std::string_view qml);

}  // namespace qmlcheck
