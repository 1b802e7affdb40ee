/*
 * Turns script text into a list of commands and a list of faults. The text is split into lines;
 * the first word of each selects an operation from a table, and the rest of the line goes through
 * small argument readers chosen by that operation. A reader that fails leaves a message, which
 * gets the command word put in front and is recorded with the line number, and reading goes on
 * with the next line. Chord parsing can also be called on its own. Apart from constant tables and
 * patterns, nothing is shared between calls.
 */
#include "script.h"

#include <QRegularExpression>

namespace vm::drive {

namespace {

struct Word {
    const char* word;
    Op op;
};
// Maps script words to operations and back: parseLine reads it by word, opWord by operation. A new
// Op needs a row here and a case in parseLine.
const Word kWords[] = {{"open", Op::Open},   {"click", Op::Click}, {"type", Op::Type},       {"key", Op::Key},
                       {"see", Op::See},     {"see-not", Op::SeeNot}, {"wait-for", Op::WaitFor}, {"width", Op::Width}, {"theme", Op::Theme},
                       {"wait", Op::Wait},   {"shot", Op::Shot},   {"dump", Op::Dump},       {"file", Op::File},
                       {"link", Op::Link}};

// Reads the quoted string starting at s[pos] == '"'; leaves pos after the closing quote.
std::optional<QString> readQuoted(const QString& s, qsizetype& pos, QString* error) {
    // In `"a" #2` the result is a and pos ends at 3, so the caller finds ` #2` from there. `\n`
    // becomes a real line break, the only way to have one, since the script is split at line
    // breaks first.
    QString out;
    for (++pos; pos < s.size(); ++pos) {
        const QChar c = s[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c == u'\\') {
            if (pos + 1 >= s.size() || (s[pos + 1] != u'"' && s[pos + 1] != u'\\' && s[pos + 1] != u'n')) {
                *error = QStringLiteral("only \\\", \\\\ and \\n are escapes inside quotes");
                return std::nullopt;
            }
            ++pos;
            out += s[pos] == u'n' ? QChar(u'\n') : s[pos];
            continue;
        }
        out += c;
    }
    *error = QStringLiteral("the closing quote is missing");
    return std::nullopt;
}

// The last argument: a quoted string alone, or the rest of the line as it is.
std::optional<QString> lastArg(const QString& rest, QString* error) {
    // An unquoted argument keeps quotes further in: `say "hi"` stays as written. An empty rest
    // comes back as an empty string, so callers test for that themselves.
    if (!rest.startsWith(u'"')) return rest;
    qsizetype pos = 0;
    auto v = readQuoted(rest, pos, error);
    if (!v) return std::nullopt;
    if (!rest.mid(pos).trimmed().isEmpty()) {
        *error = QStringLiteral("text after the closing quote");
        return std::nullopt;
    }
    return v;
}

// An argument that more follow: a quoted string or one word. `rest` keeps what follows.
std::optional<QString> firstArg(QString& rest, QString* error) {
    // `имя Торн Железный` gives имя and leaves `Торн Железный` in rest. rest must arrive without
    // leading blanks, or the value is empty; it changes only on success.
    QString value;
    qsizetype pos = 0;
    if (rest.startsWith(u'"')) {
        auto v = readQuoted(rest, pos, error);
        if (!v) return std::nullopt;
        if (pos < rest.size() && !rest[pos].isSpace()) {
            *error = QStringLiteral("a space must follow the closing quote");
            return std::nullopt;
        }
        value = *v;
    } else {
        while (pos < rest.size() && !rest[pos].isSpace()) ++pos;
        value = rest.left(pos);
    }
    rest = rest.mid(pos).trimmed();
    return value;
}

// Both bounds are included. Empty text, trailing characters such as `300px` and numbers too large
// for an int all fail in toInt.
std::optional<int> number(const QString& s, int lo, int hi) {
    bool ok = false;
    int v = s.toInt(&ok);
    if (!ok || v < lo || v > hi) return std::nullopt;
    return v;
}

// click's NAME with an optional ordinal: `NAME`, `NAME #K`, `"NAME"`, `"NAME" #K`.
bool clickArgs(const QString& rest, Command& c, QString* error) {
    QString tail;
    if (rest.startsWith(u'"')) {
        qsizetype pos = 0;
        auto v = readQuoted(rest, pos, error);
        if (!v) return false;
        c.name = *v;
        tail = rest.mid(pos).trimmed();
        if (!tail.isEmpty() && !tail.startsWith(u'#')) {
            *error = QStringLiteral("only an ordinal like #2 may follow the quoted name");
            return false;
        }
    } else {
        // Only a last word starting with # that follows some other word is an ordinal: `Копия #2`
        // gives Копия and #2, while `#2` alone is a name. A name that really ends that way has to
        // be quoted, as in `"Row #2"`.
        static const QRegularExpression ordinal(QStringLiteral("^(.*\\S)\\s+(#\\S*)$"));
        auto m = ordinal.match(rest);
        c.name = m.hasMatch() ? m.captured(1) : rest;
        tail = m.hasMatch() ? m.captured(2) : QString();
    }
    if (!tail.isEmpty()) {
        // #0 is refused, because ordinal 0 in a Command means that none was given.
        auto k = number(tail.mid(1), 1, 1000);
        if (!k) {
            *error = QStringLiteral("the ordinal must be #1, #2, …, got %1").arg(tail);
            return false;
        }
        c.ordinal = *k;
    }
    return true;
}

QString lineError(Op op, const QString& what) { return opWord(op) + QStringLiteral(": ") + what; }

// Expects a trimmed, non-empty line from parseScript. Each case checks its arguments before
// returning, so a command that comes back is ready to run.
std::optional<Command> parseLine(const QString& line, int lineNo, QString* error) {
    static const QRegularExpression space(QStringLiteral("\\s"));
    const qsizetype sp = line.indexOf(space);
    const QString word = sp < 0 ? line : line.left(sp);
    QString rest = sp < 0 ? QString() : line.mid(sp).trimmed();

    Command c;
    c.line = lineNo;
    bool known = false;
    for (const Word& w : kWords)
        if (word == QLatin1String(w.word)) {
            c.op = w.op;
            known = true;
        }
    if (!known) {
        *error = QStringLiteral("unknown command \"%1\"").arg(word);
        return std::nullopt;
    }
    // Usable only once c.op is set, since it puts the command word in front: a bad width reads
    // `width: needs a width…`.
    auto fail = [&](const QString& what) {
        *error = lineError(c.op, what);
        return std::nullopt;
    };
    QString argError;

    switch (c.op) {
    case Op::Dump:
        if (!rest.isEmpty()) return fail(QStringLiteral("takes no argument"));
        return c;
    case Op::Open:
        if (rest.isEmpty() || rest.contains(space)) return fail(QStringLiteral("needs one hero id"));
        c.name = rest;
        return c;
    case Op::Click:
        if (rest.isEmpty()) return fail(QStringLiteral("needs the name of a control"));
        if (!clickArgs(rest, c, &argError)) return fail(argError);
        // `click "" #2` passes the check on rest and still has no name.
        if (c.name.isEmpty()) return fail(QStringLiteral("needs the name of a control"));
        return c;
    case Op::Type: {
        if (rest.isEmpty()) return fail(QStringLiteral("needs a field name and the text"));
        auto name = firstArg(rest, &argError);
        if (!name) return fail(argError);
        if (name->isEmpty()) return fail(QStringLiteral("needs a field name"));
        // `type имя ""` leaves `""` in rest and passes with an empty text, whereas a bare `type
        // имя` stops here.
        if (rest.isEmpty()) return fail(QStringLiteral("needs the text to type (\"\" empties the field)"));
        auto text = lastArg(rest, &argError);
        if (!text) return fail(argError);
        c.name = *name;
        c.text = *text;
        return c;
    }
    case Op::Key: {
        auto chord = lastArg(rest, &argError);
        if (!chord) return fail(argError);
        if (chord->isEmpty()) return fail(QStringLiteral("needs a chord like Ctrl+K or Enter"));
        auto parsed = parseChord(*chord, &argError);
        if (!parsed) return fail(argError);
        c.chord = *parsed;
        c.name = *chord;
        return c;
    }
    case Op::See:
    case Op::SeeNot:
    case Op::WaitFor:
    case Op::Link:
    case Op::File: {
        auto text = lastArg(rest, &argError);
        if (!text) return fail(argError);
        if (text->isEmpty()) return fail(c.op == Op::File ? QStringLiteral("needs a path") : QStringLiteral("needs a text"));
        c.name = *text;
        return c;
    }
    case Op::Width: {
        auto w = number(rest, 1, 10000);
        if (!w) return fail(QStringLiteral("needs a width in pixels (1–10000), got \"%1\"").arg(rest));
        c.number = *w;
        return c;
    }
    case Op::Wait: {
        auto ms = number(rest, 0, 60000);
        if (!ms) return fail(QStringLiteral("needs milliseconds (0–60000), got \"%1\"").arg(rest));
        c.number = *ms;
        return c;
    }
    case Op::Theme:
        if (rest != QLatin1String("dark") && rest != QLatin1String("light"))
            return fail(QStringLiteral("dark or light, got \"%1\"").arg(rest));
        c.name = rest;
        return c;
    case Op::Shot: {
        auto name = lastArg(rest, &argError);
        if (!name) return fail(argError);
        // Separators and the two dot names are refused so that the argument stays a single file
        // name.
        if (name->isEmpty() || name->contains(u'/') || name->contains(u'\\') || *name == QLatin1String(".") ||
            *name == QLatin1String(".."))
            return fail(QStringLiteral("needs a file name without folders"));
        c.name = *name;
        return c;
    }
    }
    // Each Op returns inside the switch. One added without a case would end here with *error
    // untouched, giving a fault with no message.
    return std::nullopt;
}

struct NamedKey {
    const char* name;
    int key;
    const char* text;
};
const NamedKey kNamedKeys[] = {
    {"enter", Qt::Key_Return, "\r"},     {"return", Qt::Key_Return, "\r"},   {"escape", Qt::Key_Escape, "\x1b"},
    {"esc", Qt::Key_Escape, "\x1b"},     {"tab", Qt::Key_Tab, "\t"},         {"backtab", Qt::Key_Backtab, ""},
    {"backspace", Qt::Key_Backspace, "\b"}, {"delete", Qt::Key_Delete, "\x7f"}, {"space", Qt::Key_Space, " "},
    {"up", Qt::Key_Up, ""},              {"down", Qt::Key_Down, ""},         {"left", Qt::Key_Left, ""},
    {"right", Qt::Key_Right, ""},        {"home", Qt::Key_Home, ""},         {"end", Qt::Key_End, ""},
    {"pageup", Qt::Key_PageUp, ""},      {"pagedown", Qt::Key_PageDown, ""},
};

}  // namespace

QString opWord(Op op) {
    for (const Word& w : kWords)
        if (w.op == op) return QLatin1String(w.word);
    return QString();
}

std::optional<Chord> parseChord(const QString& chord, QString* error) {
    // Lets the rest write to *error without testing it when the caller passed none.
    QString dummy;
    if (!error) error = &dummy;
    if (chord.isEmpty() || chord.contains(QRegularExpression(QStringLiteral("\\s")))) {
        *error = QStringLiteral("a chord has no spaces: \"%1\"").arg(chord);
        return std::nullopt;
    }
    QString keyPart, modPart;
    // The order of the tests settles the plus sign: `+` alone is the key, `Ctrl++` is cut to
    // `Ctrl` and `+`, and otherwise the last plus divides, so `Ctrl+Shift+K` gives `Ctrl+Shift`
    // and `K`. `Ctrl+` leaves no key and fails below.
    if (chord.size() == 1) {
        keyPart = chord;
    } else if (chord.endsWith(QLatin1String("++"))) {
        keyPart = QStringLiteral("+");
        modPart = chord.chopped(2);
    } else {
        const qsizetype plus = chord.lastIndexOf(u'+');
        keyPart = plus < 0 ? chord : chord.mid(plus + 1);
        modPart = plus < 0 ? QString() : chord.left(plus);
    }
    if (keyPart.isEmpty()) {
        *error = QStringLiteral("no key after the modifiers: \"%1\"").arg(chord);
        return std::nullopt;
    }

    Chord c;
    if (!modPart.isEmpty()) {
        // split keeps empty parts, so `Ctrl++K` gives an empty modifier and is refused.
        for (const QString& m : modPart.split(u'+')) {
            const QString lower = m.toLower();
            if (lower == QLatin1String("ctrl") || lower == QLatin1String("control")) c.modifiers |= Qt::ControlModifier;
            else if (lower == QLatin1String("shift")) c.modifiers |= Qt::ShiftModifier;
            else if (lower == QLatin1String("alt")) c.modifiers |= Qt::AltModifier;
            else if (lower == QLatin1String("meta") || lower == QLatin1String("cmd")) c.modifiers |= Qt::MetaModifier;
            else {
                *error = QStringLiteral("unknown modifier \"%1\"").arg(m);
                return std::nullopt;
            }
        }
    }

    if (keyPart.size() == 1) {
        const QChar ch = keyPart[0];
        // Qt's codes for Latin letters are those of the capitals, so `k` and `K` both give Key_K.
        c.key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        // With modifiers the case of the text follows Shift: `Ctrl+K` carries k and `Shift+k`
        // carries K. A lone letter keeps its own case and gets no Shift modifier.
        if (ch.isLetter() && !modPart.isEmpty())
            c.text = (c.modifiers & Qt::ShiftModifier) ? QString(ch.toUpper()) : QString(ch.toLower());
        else
            c.text = QString(ch);
        return c;
    }
    const QString lower = keyPart.toLower();
    for (const NamedKey& k : kNamedKeys) {
        if (lower != QLatin1String(k.name)) continue;
        c.key = k.key;
        c.text = QString::fromLatin1(k.text);
        // Shift+Tab arrives as Backtab, the way the desktop delivers it.
        if (c.key == Qt::Key_Tab && (c.modifiers & Qt::ShiftModifier)) {
            c.key = Qt::Key_Backtab;
            c.text.clear();
        }
        return c;
    }
    static const QRegularExpression fkey(QStringLiteral("^f([1-9]|1[0-2])$"));
    if (auto m = fkey.match(lower); m.hasMatch()) {
        // The F key codes are consecutive: f12 gives Key_F1 + 11, which is Key_F12. f0 and f13 do
        // not match and end as unknown keys. text stays empty.
        c.key = Qt::Key_F1 + m.captured(1).toInt() - 1;
        return c;
    }
    *error = QStringLiteral("unknown key \"%1\"").arg(keyPart);
    return std::nullopt;
}

Script parseScript(const QString& text) {
    Script script;
    const QStringList lines = text.split(u'\n');
    // Blank lines and comments are skipped but still counted, so i + 1 is the line an editor
    // shows. A faulty line does not stop the loop.
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        QString error;
        if (auto c = parseLine(line, i + 1, &error)) script.commands << *c;
        else script.errors << ScriptError{i + 1, error};
    }
    return script;
}

}  // namespace vm::drive
