// No user text is rendered as HTML: the QML files under shell/ are read as text and
// every Text or Label bound to data must say `textFormat: Text.PlainText`.
#include "qml_text_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using qmlcheck::textFindings;

namespace {
std::vector<int> lines(std::string_view qml, bool richAllowed = false) {
    std::vector<int> out;
    for (const auto& f : textFindings(qml, richAllowed)) out.push_back(f.line);
    return out;
}
}  // namespace

TEST(QmlText, CheckerFindsTextBoundToDataWithoutAPlainFormat) {
    const struct {
        const char* qml;
        std::vector<int> found;
    } cases[] = {
        {"Text {\n  text: hero.name\n}", {2}},
        {"Text {\n  text: hero.name\n  textFormat: Text.PlainText\n}", {}},
        {"Label { textFormat: Label.PlainText; text: model.name }", {}},
        {"T.Label { text: model.name }", {1}},
        {"Text { text: \"Герой\" }\nText { text: \"а\" + \"б\" }", {}},  // literals only
        {"Text {\n  text: \"ур. \"\n        + card.level\n}", {2}},     // continued on the next line
        {"Text {\n  text: cond\n    ? \"да\" : \"нет\"\n}", {2}},
        {"Text { text: qsTr(\"x\") }", {1}},
        {"Text {}", {}},
        {"Text { id: t }", {}},
        // a child's own text is the child's business
        {"Text {\n  text: \"x\"\n  MouseArea { property string text: hero.name }\n}", {}},
        {"Rectangle {\n  Text {\n    text: a.b\n  }\n  Text { text: c }\n}", {3, 5}},
        // words in strings and comments are no objects
        {"Item {\n  property string s: \"Text { text: x }\"\n  // Text { text: y }\n}", {}},
        {"Text {\n  text: \"}\" + name\n}", {2}},
        {"Text {\n  text: data\n  textFormat: Text.AutoText\n}", {1}},
        {"Text {\n  text: html\n  textFormat: Text.RichText\n}", {1}},
        {"Item { property int elide: Text.ElideRight }", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.qml), c.found) << c.qml;
    EXPECT_EQ(lines("Text {\n  text: html\n  textFormat: Text.RichText\n}", true), std::vector<int>{});
}

// The files that show rich text, each for its reason: the reference text is built
// from escaped pieces, the licence line is a fixed text with a link.
TEST(QmlText, EveryTextBoundToDataInTheShellIsPlain) {
    const std::filesystem::path root = std::filesystem::path(VELMORA_SOURCE_DIR) / "shell";
    const std::set<std::string> richAllowed = {"qml/kit/RefTextView.qml", "qml/kit/Attribution.qml"};
    int files = 0;
    std::ostringstream report;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".qml") continue;
        ++files;
        std::ifstream f(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string rel = std::filesystem::relative(e.path(), root).generic_string();
        for (const auto& finding : textFindings(ss.str(), richAllowed.count(rel) > 0))
            report << "shell/" << rel << ":" << finding.line << ": " << finding.what << "\n";
    }
    EXPECT_GT(files, 0);
    EXPECT_EQ(report.str(), "");
}
