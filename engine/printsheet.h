#pragma once
// The printed sheet of one hero as content: title, identity line, headline boxes
// and the sections in order. A painter lays it out on pages; tests read it as
// lines. Nothing is written.
#include "core/character.h"
#include "core/library.h"
#include "engine/sheet.h"

#include <string>
#include <vector>

namespace vm {

struct PrintBox {
    std::string value;
    std::string caption;
    std::string sub;  // a second number under the value (ability modifiers)
};

struct PrintRow {
    std::string mark;  // "◆", "●" or empty
    std::string name;
    std::string value;
};

struct PrintColumn {
    std::string title;
    std::vector<PrintRow> rows;
};

// A section group: printed whole on one page.
struct PrintSection {
    std::string title;
    std::vector<PrintBox> boxes;
    std::vector<PrintColumn> columns;  // side by side
    std::vector<std::string> lines;    // paragraphs
};

struct PrintSheet {
    std::string title;
    std::string line;
    std::vector<PrintBox> vitals;
    std::vector<PrintSection> sections;
    std::string footer = "Вельмора · D&D 5e · контент по SRD (CC-BY)";
};

PrintSheet buildPrintSheet(const Character& character, const Sheet& sheet, const Library& library);

// The sheet as plain lines, in reading order (what a PDF's text shows).
std::vector<std::string> printSheetLines(const PrintSheet& sheet);

}  // namespace vm
