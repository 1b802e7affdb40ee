// No Repeater sits directly in a Qt Quick layout: the QML files under shell/ are read
// as text (qml_layout_check.h says why).
#include "qml_layout_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using qmlcheck::layoutTypes;
using qmlcheck::repeaterFindings;

namespace {
std::vector<int> lines(std::string_view qml, const std::map<std::string, std::string>& components = {}) {
    std::vector<int> out;
    for (const auto& f : repeaterFindings(qml, layoutTypes(components))) out.push_back(f.line);
    return out;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
}  // namespace

TEST(QmlLayout, CheckerFindsRepeatersLaidOutByALayout) {
    // Components of a small tree: a card whose default property is a layout's data,
    // a section built on it, a panel whose root is a layout, a plain box.
    const std::map<std::string, std::string> components = {
        {"Card", "Item {\n  default property alias content: body.data\n  ColumnLayout { id: body }\n}"},
        {"Section", "Card { title: \"x\" }"},
        {"Panel", "ColumnLayout { spacing: 4 }"},
        {"Box", "Item {\n  default property alias content: inner.children\n  Column { id: inner }\n}"},
    };
    const struct {
        const char* qml;
        std::vector<int> found;
    } cases[] = {
        {"ColumnLayout {\n  Repeater { model: 3; Text {} }\n}", {2}},
        {"QtLayouts.GridLayout {\n  Repeater {}\n}", {2}},
        {"RowLayout {\n  Row {\n    Repeater {}\n  }\n}", {}},  // inside a positioner
        {"ColumnLayout {\n  Column { Layout.fillWidth: true; Repeater {} }\n  Flow { Repeater {} }\n}", {}},
        {"Card {\n  Repeater {}\n}", {2}},
        {"Section {\n  Repeater {}\n}", {2}},
        {"Panel {\n  Repeater {}\n}", {2}},
        {"Box {\n  Repeater {}\n}", {}},
        // a delegate's own layout holds no Repeater; a Component defers its content
        {"Column {\n  Repeater {\n    delegate: RowLayout { Text {} }\n  }\n}", {}},
        {"ColumnLayout {\n  Loader { sourceComponent: Component { Repeater {} } }\n}", {}},
        // an inline component built on a layout
        {"Item {\n  component Rows: ColumnLayout {}\n  Rows {\n    Repeater {}\n  }\n}", {4}},
        // words in strings and comments are no objects
        {"ColumnLayout {\n  // Repeater { }\n  property string s: \"Repeater {}\"\n}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.qml, components), c.found) << c.qml;
}

TEST(QmlLayout, NoRepeaterInTheShellIsLaidOutByALayout) {
    const std::filesystem::path root = std::filesystem::path(VELMORA_SOURCE_DIR) / "shell";
    std::map<std::string, std::string> components;
    std::map<std::string, std::string> texts;  // relative path -> text
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".qml") continue;
        const std::string text = readFile(e.path());
        components[e.path().stem().string()] = text;
        texts[std::filesystem::relative(e.path(), root).generic_string()] = text;
    }
    ASSERT_FALSE(texts.empty());
    const auto layouts = layoutTypes(components);
    // the kit's card lays its content out with a layout
    EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Card"), layouts.end());
    std::ostringstream report;
    for (const auto& [rel, text] : texts)
        for (const auto& f : repeaterFindings(text, layouts))
            report << "shell/" << rel << ":" << f.line << ": Repeater directly in " << f.container << "\n";
    EXPECT_EQ(report.str(), "");
}
