// Reading velmora-drive scripts: every line kind, quoting and escapes, ordinals,
// chords, and the errors a faulty line gets (with its line number).
#include "script.h"

#include <gtest/gtest.h>

using namespace vm::drive;

namespace {

// QString holds UTF-16, while the tables below hold UTF-8 literals. Converting to a UTF-8
// std::string lets the two be compared directly and makes the Cyrillic text readable in failure
// messages.
std::string s(const QString& q) { return q.toStdString(); }

// One script line and the command it must give. The defaults stand for parts the line does not
// have, and they are compared like any other value: a row without an ordinal requires 0, and one
// without typed text requires an empty string.
struct LineCase {
    const char* line;
    Op op;
    const char* name;
    const char* text = "";
    int ordinal = 0;
    int number = 0;
};

// The rows pin how a name ends. Unquoted, it runs to the end of the line without the outer spaces.
// A final `#2` is taken off as the ordinal, but `#1` inside quotes or before further words stays
// in the name. For `type`, the first word or quoted part is the field and the rest is the text,
// whose own edge spaces survive only in quotes.
const LineCase kLines[] = {
    {"open thorn", Op::Open, "thorn"},
    {"click настройки", Op::Click, "настройки"},
    {"click к списку героев", Op::Click, "к списку героев"},
    {"click Дублировать #2", Op::Click, "Дублировать", "", 2},
    {"click   Дублировать   #12  ", Op::Click, "Дублировать", "", 12},
    {R"(click "Торн #1" #3)", Op::Click, "Торн #1", "", 3},
    {R"(click "Торн #1")", Op::Click, "Торн #1"},
    {R"(click "а \"б\" \\ в")", Op::Click, R"(а "б" \ в)"},
    {"click Пункт #1 меню", Op::Click, "Пункт #1 меню"},
    {R"(type "Имя героя" Торн Железный)", Op::Type, "Имя героя", "Торн Железный"},
    {"type Поиск раздел", Op::Type, "Поиск", "раздел"},
    {R"(type Поиск "")", Op::Type, "Поиск", ""},
    {R"(type Поиск "  с пробелами  ")", Op::Type, "Поиск", "  с пробелами  "},
    {R"(type Текст "две\nстроки")", Op::Type, "Текст", "две\nстроки"},
    {R"(type "Поиск команды" "цитата \"в\" кавычках")", Op::Type, "Поиск команды", R"(цитата "в" кавычках)"},
    {"key Ctrl+K", Op::Key, "Ctrl+K"},
    {"see Мои герои", Op::See, "Мои герои"},
    {R"~(see-not "Торн (копия)")~", Op::SeeNot, "Торн (копия)"},
    {"see   пробелы по краям   ", Op::See, "пробелы по краям"},
    {"width 420", Op::Width, "", "", 0, 420},
    {"theme dark", Op::Theme, "dark"},
    {"theme light", Op::Theme, "light"},
    {"wait 0", Op::Wait, "", "", 0, 0},
    {"wait 250", Op::Wait, "", "", 0, 250},
    {"shot hub-after", Op::Shot, "hub-after"},
    {"dump", Op::Dump, ""},
    {"file ../fixtures/гостья.velmora.json", Op::File, "../fixtures/гостья.velmora.json"},
    {R"(file "/tmp/with space.json")", Op::File, "/tmp/with space.json"},
};

TEST(Script, EveryLineKind) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.line);
        Script sc = parseScript(QString::fromUtf8(c.line));
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty error list.
        ASSERT_TRUE(sc.errors.isEmpty()) << s(sc.errors.front().message);
        // This must be an ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(sc.commands.size(), 1);
        const Command& got = sc.commands.front();
        EXPECT_EQ(got.op, c.op);
        EXPECT_EQ(s(got.name), c.name);
        EXPECT_EQ(s(got.text), c.text);
        EXPECT_EQ(got.ordinal, c.ordinal);
        EXPECT_EQ(got.number, c.number);
        EXPECT_EQ(got.line, 1);
    }
}

struct ErrorCase {
    const char* line;
    const char* says;  // part of the message
};

// Several rows sit just past a limit that kLines accepts: `wait 0` is fine but `width 0` is not,
// and 60001 is refused as a wait. Command words are case-sensitive, unlike modifier names in
// chords. In the raw string with `\t` the parser sees a backslash and a letter, not a tab.
const ErrorCase kErrors[] = {
    {"frobnicate x", "unknown command \"frobnicate\""},
    {"Click настройки", "unknown command \"Click\""},
    {"open", "needs one hero id"},
    {"open thorn vex", "needs one hero id"},
    {"click", "needs the name of a control"},
    {R"(click "")", "needs the name of a control"},
    {"click x #0", "the ordinal must be"},
    {"click x #два", "the ordinal must be"},
    {R"(click "x" y)", "only an ordinal"},
    {R"(click "не закрыта)", "closing quote is missing"},
    {R"(click "плохой \t")", "and \\n are escapes"},
    {"type", "needs a field name and the text"},
    {"type Поиск", "needs the text to type"},
    {R"(type "Поиск")", "needs the text to type"},
    {R"(type "Имя"Торн)", "a space must follow the closing quote"},
    {R"(type Имя "Торн" лишнее)", "text after the closing quote"},
    {"key", "needs a chord"},
    {"key Hyper+K", "unknown modifier \"Hyper\""},
    {"key Ctrl+", "no key after the modifiers"},
    {"key Ctrl+Foo", "unknown key \"Foo\""},
    {R"(key "Ctrl K")", "no spaces"},
    {"see", "needs a text"},
    {"see-not", "needs a text"},
    {R"(see "")", "needs a text"},
    {"width", "needs a width"},
    {"width 0", "needs a width"},
    {"width 12px", "needs a width"},
    {"wait -5", "needs milliseconds"},
    {"wait 60001", "needs milliseconds"},
    {"theme blue", "dark or light"},
    {"theme", "dark or light"},
    {"shot", "needs a file name"},
    {"shot a/b", "needs a file name"},
    {"shot ..", "needs a file name"},
    {"dump всё", "takes no argument"},
    {"file", "needs a path"},
};

TEST(Script, FaultyLinesAreReportedNotRun) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.line);
        Script sc = parseScript(QString::fromUtf8(c.line));
        // A faulty line must leave no half-built command behind, and it must give exactly one
        // error even if several things are wrong with it.
        EXPECT_TRUE(sc.commands.isEmpty());
        ASSERT_EQ(sc.errors.size(), 1);
        EXPECT_EQ(sc.errors.front().line, 1);
        // Only a fragment is searched for, so the wording around it can change without breaking
        // the test.
        EXPECT_NE(s(sc.errors.front().message).find(c.says), std::string::npos) << s(sc.errors.front().message);
    }
}

TEST(Script, CommentsBlankLinesAndLineNumbers) {
    const QString text = QStringLiteral(
        "# переключение героев\r\n"
        "\r\n"
        "open thorn\r\n"
        "   # отступ перед комментарием\n"
        "click #оглавление\n"   // a `#` after the command is part of the name
        "\t\n"
        "see Бой\n"
        "theme blue\n"
        "key Escape\n"
        "wait x\n");
    Script sc = parseScript(text);
    ASSERT_EQ(sc.commands.size(), 4);
    EXPECT_EQ(sc.commands[0].line, 3);
    EXPECT_EQ(sc.commands[1].line, 5);
    EXPECT_EQ(s(sc.commands[1].name), "#оглавление");
    EXPECT_EQ(sc.commands[2].line, 7);
    EXPECT_EQ(s(sc.commands[2].name), "Бой") << "the carriage return is not part of the text";
    EXPECT_EQ(sc.commands[3].line, 9);
    ASSERT_EQ(sc.errors.size(), 2);
    EXPECT_EQ(sc.errors[0].line, 8);
    EXPECT_EQ(sc.errors[1].line, 10);
}

// A chord as written in a script, with the key code, modifiers and text it must parse to. An empty
// text is expected for keys such as Up or F5 that produce no character.
struct ChordCase {
    const char* chord;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

// Letter keys use the upper-case code whatever the case typed: `a` and `A` both give Key_A and
// differ only in text, and `л` gives 0x041B, the capital. Shift turns the text of `k` into `K` and
// Tab into Backtab, with the modifier kept. In `Ctrl++` the first plus separates and the second is
// the key.
const ChordCase kChords[] = {
    {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, "k"},
    {"ctrl+shift+k", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, "K"},
    {"Control+Alt+Delete", Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, "\x7f"},
    {"Meta+K", Qt::Key_K, Qt::MetaModifier, "k"},
    {"Ctrl+л", 0x041B, Qt::ControlModifier, "л"},  // K under the Russian layout
    {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, "+"},
    {"Enter", Qt::Key_Return, Qt::NoModifier, "\r"},
    {"return", Qt::Key_Return, Qt::NoModifier, "\r"},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, ""},
    {"Up", Qt::Key_Up, Qt::NoModifier, ""},
    {"Down", Qt::Key_Down, Qt::NoModifier, ""},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b"},
    {"Space", Qt::Key_Space, Qt::NoModifier, " "},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier, ""},
    {"F5", Qt::Key_F5, Qt::NoModifier, ""},
    {"F12", Qt::Key_F12, Qt::NoModifier, ""},
    {"?", Qt::Key_Question, Qt::NoModifier, "?"},
    {"+", Qt::Key_Plus, Qt::NoModifier, "+"},
    {"a", Qt::Key_A, Qt::NoModifier, "a"},
    {"A", Qt::Key_A, Qt::NoModifier, "A"},
    {"ж", 0x0416, Qt::NoModifier, "ж"},
    {"7", Qt::Key_7, Qt::NoModifier, "7"},
};

TEST(Script, Chords) {
    for (const ChordCase& c : kChords) {
        SCOPED_TRACE(c.chord);
        QString error;
        auto got = parseChord(QString::fromUtf8(c.chord), &error);
        ASSERT_TRUE(got) << s(error);
        EXPECT_EQ(got->key, c.key);
        EXPECT_EQ(got->modifiers, c.modifiers);
        EXPECT_EQ(s(got->text), c.text);
    }
    // These must give no chord and must also fill in the error: an empty string, a function key
    // beyond F12, modifiers with no key after them, an unknown modifier, and two keys separated by
    // a space.
    for (const char* bad : {"", "F13", "Ctrl+Shift", "Ctrl+Hyper+K", "Shift+", "K K"}) {
        SCOPED_TRACE(bad);
        QString error;
        EXPECT_FALSE(parseChord(QString::fromUtf8(bad), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
