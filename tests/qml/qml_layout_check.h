#pragma once
// A source check of the QML files: no Repeater is a direct child of a Qt Quick
// layout. Qt 6.4's layouts update their list of items only when they are polished,
// which never happens while they are hidden (a closed popup, a screen kept loaded
// behind another, a folded card): a Repeater that deletes a delegate there leaves
// the layout holding the freed item, and the next width change of the window reads
// it (SIGSEGV in qmlAttachedPropertiesObject). Repeaters go inside a positioner
// (Column, Row, Flow, Grid), which forgets a removed child at once.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qmlcheck {

struct LayoutFinding {
    int line = 0;
    std::string container;  // the layout type the Repeater sits in
};

// Types whose children are laid out by a Qt Quick layout: the layouts themselves,
// and components of the given files (name -> QML text) whose root is such a type or
// whose default property is an alias of such an object's data or children.
std::vector<std::string> layoutTypes(const std::map<std::string, std::string>& components);

// Repeaters in one QML text whose enclosing object is one of `layouts`.
std::vector<LayoutFinding> repeaterFindings(std::string_view qml, const std::vector<std::string>& layouts);

}  // namespace qmlcheck
