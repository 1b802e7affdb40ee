#pragma once
// The lines of a velmora-drive script, read into commands. Reading is a pure
// function of the text: nothing here touches a window.
//
// One command a line; a line whose first non-blank character is `#` is a comment;
// blank lines are skipped. The first word is the command; its arguments follow.
// An argument is a double-quoted string (escapes \" and \\) or, unquoted, the
// rest of the line (the last argument) or one word (an argument that more
// follow). `click NAME #K` picks the K-th of several matches.
#include <QList>
#include <QString>
#include <Qt>

#include <optional>

namespace vm::drive {

enum class Op { Open, Click, Type, Key, See, SeeNot, WaitFor, Link, Width, Theme, Wait, Shot, Dump, File };

// The script word of an operation ("see-not" for Op::SeeNot).
QString opWord(Op op);

// A key press as the window receives it.
struct Chord {
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;  // the characters the press carries (may be empty)
};

struct Command {
    int line = 0;      // 1-based line of the script
    Op op = Op::Dump;
    QString name;      // open: hero id; click/type: control name; see, link: text; shot: file name; file: path; theme
    QString text;      // type: the text to type
    int ordinal = 0;   // click #K (0 when not given)
    int number = 0;    // width: pixels; wait: milliseconds
    Chord chord;       // key
};

struct ScriptError {
    int line = 0;
    QString message;
};

struct Script {
    QList<Command> commands;
    QList<ScriptError> errors;  // every faulty line; commands holds the rest
};

Script parseScript(const QString& text);

// "Ctrl+K", "Shift+Tab", "Enter", "Escape", "?", "л", "Ctrl++". Named keys and
// modifiers ignore case; a single character is taken as it is.
std::optional<Chord> parseChord(const QString& chord, QString* error = nullptr);

}  // namespace vm::drive
