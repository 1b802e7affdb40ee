/*
 * Finds Text and Label objects in QML source and reports those that show data without a plain
 * format. The source first goes through codeOnly, which blanks comments and strings in place, so
 * an offset or line number in the copy also holds in the original. textFindings then walks the
 * copy word by word and, at a matching type, reads the properties at the object's first level:
 * expressionEnd marks where a value stops and literalOnly judges the text.
 */
#include "qml_text_check.h"

#include <algorithm>
#include <cctype>

namespace qmlcheck {
namespace {

// The dot counts as part of a word, so 'T.Label' and 'Text.PlainText' are each read whole. The
// cast is needed because isalnum is undefined for negative values, which the bytes of Cyrillic
// text are where char is signed.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

int lineOf(std::string_view s, std::size_t pos) { return 1 + static_cast<int>(std::count(s.begin(), s.begin() + pos, '\n')); }

// The end (one past) of the expression bound at `pos`: up to a line break or ';' at
// nesting level 0, continued over line breaks that an operator follows or precedes.
std::size_t expressionEnd(std::string_view code, std::size_t pos) {
    int depth = 0;
    for (std::size_t i = pos; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        else if (c == ')' || c == ']' || c == '}') {
            // This closer belongs to the enclosing object, as in '{ text: a }', and is left for
            // the caller to count.
            if (depth == 0) return i;
            --depth;
        } else if (depth == 0 && c == ';') {
            return i;
        } else if (depth == 0 && c == '\n') {
            // A line break ends the value only if neither neighbour is an operator. Comments are
            // already spaces here, so a trailing one does not hide the operator. With 'cond' on
            // one line and '? a : b' on the next, the character after is '?' and the scan goes on.
            std::size_t back = i;
            while (back > pos && std::isspace(static_cast<unsigned char>(code[back - 1]))) --back;
            std::size_t next = i;
            while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next]))) ++next;
            const char before = back > pos ? code[back - 1] : ' ';
            const char after = next < code.size() ? code[next] : ' ';
            const std::string_view ops = "+-*/?:.&|";
            if (ops.find(before) == std::string_view::npos && ops.find(after) == std::string_view::npos) return i;
        }
    }
    return code.size();
}

// Only string literals (their contents blanked by codeOnly), '+' and blanks.
bool literalOnly(std::string_view expr) {
    bool inString = false;
    char quote = 0;
    for (char c : expr) {
        if (inString) {
            if (c == quote) inString = false;
            continue;
        }
        if (c == '"' || c == '\'') {
            inString = true;
            quote = c;
        } else if (!std::isspace(static_cast<unsigned char>(c)) && c != '+') {
            // A backtick also lands here, so a template literal counts as data.
            return false;
        }
    }
    return true;
}

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

std::string codeOnly(std::string_view qml) {
    std::string out(qml);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
            // The inner loop stopped on the line break or the end; stepping back cancels the outer
            // loop's increment.
            --i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            for (; i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/'); ++i)
                if (out[i] != '\n') out[i] = ' ';
            if (i + 1 < out.size()) out[i] = out[i + 1] = ' ';
            ++i;
        } else if (c == '"' || c == '\'' || c == '`') {
            for (++i; i < out.size() && out[i] != c; ++i) {
                // Stepping past the backslash blanks the escaped character too, so an escaped
                // quote does not end the string.
                if (out[i] == '\\' && i + 1 < out.size()) out[i++] = ' ';
                if (out[i] != '\n') out[i] = ' ';
            }
        }
    }
    return out;
}

std::vector<Finding> textFindings(std::string_view qml, bool richAllowed) {
    const std::string code = codeOnly(qml);
    std::vector<Finding> out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (!(std::isalpha(static_cast<unsigned char>(code[i])) && (i == 0 || !identChar(code[i - 1])))) continue;
        std::size_t e = i;
        while (e < code.size() && identChar(code[e])) ++e;
        const std::string_view type(code.data() + i, e - i);
        const std::size_t dot = type.rfind('.');
        const std::string_view bare = dot == std::string_view::npos ? type : type.substr(dot + 1);
        std::size_t brace = e;
        while (brace < code.size() && (code[brace] == ' ' || code[brace] == '\t')) ++brace;
        if ((bare != "Text" && bare != "Label") || brace >= code.size() || code[brace] != '{') {
            i = e - 1;
            continue;
        }
        // The object's own properties: those at its first level.
        std::string text, format;
        std::size_t textAt = brace;
        int depth = 0;
        std::size_t j = brace;
        for (; j < code.size(); ++j) {
            const char c = code[j];
            if (c == '{' || c == '(' || c == '[') {
                ++depth;
                continue;
            }
            if (c == '}' || c == ')' || c == ']') {
                if (--depth == 0) break;
                continue;
            }
            // Deeper words belong to children or nested expressions. The walk starts on the brace
            // itself, so the character before a word is still inside the object.
            if (depth != 1 || !std::isalpha(static_cast<unsigned char>(c)) || identChar(code[j - 1])) continue;
            std::size_t k = j;
            while (k < code.size() && identChar(code[k])) ++k;
            const std::string_view name(code.data() + j, k - j);
            std::size_t colon = k;
            while (colon < code.size() && (code[colon] == ' ' || code[colon] == '\t')) ++colon;
            if (colon >= code.size() || code[colon] != ':') {
                j = k - 1;
                continue;
            }
            const std::size_t end = expressionEnd(code, colon + 1);
            if (name == "text") {
                text = std::string(code.data() + colon + 1, end - colon - 1);
                textAt = j;
            } else if (name == "textFormat") {
                format = trimmed(std::string_view(code.data() + colon + 1, end - colon - 1));
            }
            // Resumes on the character that ended the value, since it may be a '}' that has to
            // lower the depth.
            j = end - 1;
        }
        const bool plain = format == "Text.PlainText" || format == "Label.PlainText";
        // The permission covers a stated format only: data with no format at all is reported even
        // when rich text is allowed.
        if (!format.empty() && !plain && !richAllowed)
            out.push_back({lineOf(code, i), std::string(type) + " with textFormat " + format + " outside the allowed files", brace});
        else if (format.empty() && !text.empty() && !literalOnly(text))
            out.push_back({lineOf(code, textAt), std::string(type) + " bound to data without textFormat: Text.PlainText", brace});
        // Continues right after the type name, not after the object, so a Text nested inside gets
        // its own turn.
        i = e - 1;
    }
    return out;
}

}  // namespace qmlcheck
