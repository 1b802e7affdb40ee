/*
 * Turns plain values into what the widgets show: signed numbers, tracker pips, chip styles, school
 * and class visuals, palette commands and Russian counts. The functions take values and return new
 * ones; the only lasting data are constant tables. A variant goes through asNumber(), which
 * decides whether it is a number at all, and then plainNumber() for its digits. Schools are found
 * through schoolIndex() and classes through classVisual(), and their callers supply a fallback for
 * an unknown key. paletteCommands() builds the whole command list, which filterCommands() then
 * narrows by a query.
 */
#include "shell/kitlogic.h"

#include "shell/screens.h"

#include "core/character.h"
#include "core/storage.h"
#include "engine/vocab.h"

#include <cmath>
#include <functional>

namespace vm::ui {

// Picks the noun form by the last two digits, then by the last one. So 1 and 21 take one, 3 and 22
// take few, and 5, 11 and 112 take many. The sign does not matter.
QString ruPlural(long long n, const QString& one, const QString& few, const QString& many) {
    long long a = n < 0 ? -n : n;
    long long d100 = a % 100, d10 = a % 10;
    // Must come before the last-digit tests, or 11 would take the form of 1 and 12 that of 2.
    if (d100 >= 11 && d100 <= 14) return many;
    if (d10 == 1) return one;
    if (d10 >= 2 && d10 <= 4) return few;
    return many;
}

namespace {

// Goes by the stored type, not by the content: the string "5" is text and gives nullopt, while a
// bool counts as 0 or 1. Callers show text as it is and add a sign only to numbers.
std::optional<double> asNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

QString plainNumber(double x) {
    if (std::isnan(x) || std::isinf(x)) return QStringLiteral("—");
    // Whole numbers lose their fraction: 3.0 gives "3", while 2.5 goes on to give "2,5" with a
    // decimal comma. The 1e15 bound keeps the cast well inside the range of long long, and the
    // test above keeps NaN and infinity away from it.
    if (x == std::floor(x) && std::fabs(x) < 1e15) return QString::number(static_cast<long long>(x));
    QString s = QString::number(x, 'f', 1);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

}  // namespace

QString pillValueText(const QVariant& v) {
    auto n = asNumber(v);
    if (!n) return v.toString();
    double x = *n;
    if (std::isnan(x) || std::isinf(x)) return QStringLiteral("—");
    // The sign is written here as U+2212 and the value negated, so plainNumber() adds no hyphen of
    // its own: -2.5 gives "−2,5". Zero takes the plus and gives "+0".
    if (x < 0) return QStringLiteral("\u2212") + plainNumber(-x);
    return QStringLiteral("+") + plainNumber(x);
}

// Sums the sources while all of them are numbers: 10 and 2.5 with an empty prefix total "12,5".
// One text source, such as "1d4", makes a sum impossible, so shownValue stands in for it. The rows
// are listed either way, in the order given.
PillBreakdown pillBreakdown(const std::vector<PillSource>& sources, const QString& shownValue,
                            const QString& prefix, const QString& totalLabel) {
    PillBreakdown b;
    b.totalLabel = totalLabel.isEmpty() ? QStringLiteral("Итого") : totalLabel;
    bool allNumbers = true;
    double sum = 0;
    for (const auto& s : sources) {
        b.rows.push_back({s.label, pillValueText(s.value)});
        if (auto n = asNumber(s.value)) sum += *n;
        else allNumbers = false;
    }
    b.total = prefix + (allNumbers ? plainNumber(sum) : shownValue);
    return b;
}

// The result is an offset from the pill's left edge, not a window position. For a pill 40 wide and
// a popup 200 wide it is -160. At window position 300 the popup starts at 140 and fits; at 100 it
// would start at -60, less than 8 from the window's edge, so the offset becomes 0 and it opens to
// the right.
double pillPopupX(double pillXInWindow, double pillWidth, double popupWidth) {
    double x = pillWidth - popupWidth;  // right edges aligned, opening to the left
    if (pillXInWindow + x < 8) x = 0;
    return x;
}

// Pips are spent from the right: with total 4 and used 1, pips 0 to 2 are available and pip 3 is
// spent.
bool trackerPipSpent(int total, int used, int pip) { return pip >= total - used; }

// Returns the new used count. Clicking an available pip spends it and every pip to its right: with
// total 4 and used 1, pip 1 gives 3. Clicking a spent pip frees it and those to its left: with
// used 3, pip 2 gives 1. A pip out of range leaves the count as it was.
int trackerPipClick(int total, int used, int pip) {
    if (pip < 0 || pip >= total) return used;
    return trackerPipSpent(total, used, pip) ? total - pip - 1 : total - pip;
}

// Pips count from 0 but are named from 1, so pip 3 of 4 with one used and no name reads "ячейка, 4
// из 4, потрачена".
QString trackerPipLabel(const QString& name, int total, int used, int pip) {
    return QStringLiteral("%1, %2 из %3, %4")
        .arg(name.isEmpty() ? QStringLiteral("ячейка") : name)
        .arg(pip + 1)
        .arg(total)
        .arg(trackerPipSpent(total, used, pip) ? QStringLiteral("потрачена") : QStringLiteral("доступна"));
}

// The count stops at the ends: spending at 4 of 4 stays 4, and returning at 0 stays 0.
int trackerSpend(int total, int used) { return std::min(total, used + 1); }
int trackerReturn(int, int used) { return std::max(0, used - 1); }

// Works like pillValueText() but writes a negative number with an ASCII hyphen, not U+2212. Code
// that compares or parses the two texts has to allow for both signs.
QString skillModifierText(const QVariant& v) {
    auto n = asNumber(v);
    if (!n) return v.toString();
    double x = *n;
    if (!std::isfinite(x)) return QStringLiteral("—");
    if (x >= 0) return QStringLiteral("+") + plainNumber(x);
    return QStringLiteral("-") + plainNumber(-x);
}

namespace {
// Stems must be in lower case, because chipStyle() searches lowered text, and stop before the
// ending so that inflected forms match: "очаров" is found in both "Очарован" and "очарована".
struct ConditionStems {
    const char* key;
    std::vector<const char*> stems;
};
// Row order matters: a text that holds stems of two conditions takes the first row that matches.
const std::vector<ConditionStems>& conditionStems() {
    static const std::vector<ConditionStems> t = {
        {"charmed", {"очаров"}},
        {"frightened", {"испуг", "напуган", "страх"}},
        {"paralyzed", {"паралич", "парализ"}},
        {"poisoned", {"отравл", "отравление"}},
    };
    return t;
}

QString capitalised(const QString& s) {
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1);
}
}  // namespace

// A typed chip is looked up as a damage type only, and it returns before the condition stems are
// tried, even when no type is found. An untyped chip is matched against the stems only. Without a
// match the text stays as given and no colour or animation is set.
ChipStyle chipStyle(const QString& text, bool typed) {
    ChipStyle st;
    st.text = text;
    if (typed) {
        auto key = vm::detectDamageType(text.toStdString());
        if (key) st.colorKey = QString::fromUtf8(key->data(), static_cast<qsizetype>(key->size()));
        if (st.colorKey == QLatin1String("psychic")) {
            st.animation = QStringLiteral("flicker");
            st.text = capitalised(text);
            // Pick up to three letters by a hash of the text, so the same chip always
            // flickers the same way.
            std::size_t h = std::hash<std::string>{}(text.toStdString());
            QList<int> letters;
            // Indices are taken from the capitalised text, the one that is drawn, and spaces and
            // punctuation are passed over.
            for (int i = 0; i < st.text.size(); ++i)
                if (st.text.at(i).isLetter()) letters.push_back(i);
            // takeAt() removes each choice, so no letter is picked twice, and a text with fewer
            // than three letters ends the loop early. With letters 0 to 4 and a hash of 23, 23 % 5
            // takes letter 3, then 3 % 4 takes letter 4, then 0 % 3 takes letter 0; sorted, that
            // is 0, 3, 4.
            for (int k = 0; k < 3 && !letters.isEmpty(); ++k) {
                int idx = static_cast<int>(h % static_cast<std::size_t>(letters.size()));
                st.flickerLetters.push_back(letters.takeAt(idx));
                h /= 7;
            }
            std::sort(st.flickerLetters.begin(), st.flickerLetters.end());
        }
        return st;
    }
    QString lower = text.toLower();
    for (const auto& c : conditionStems()) {
        for (const char* stem : c.stems) {
            if (lower.contains(QString::fromUtf8(stem))) {
                st.colorKey = QString::fromLatin1(c.key);
                // Only these two conditions are animated and capitalised; the others get a colour
                // and keep their text.
                if (st.colorKey == QLatin1String("charmed") || st.colorKey == QLatin1String("poisoned")) {
                    st.animation = QStringLiteral("wave");
                    st.text = capitalised(text);
                }
                return st;
            }
        }
    }
    return st;
}

namespace {
// The glyphs of the schools, in the order of the engine's school table.
const char* const kSchoolGlyphs[] = {"Ог", "Вз", "Пр", "Оч", "Вп", "Ил", "Не", "Пе"};
// Checks the count only. After a reordering of the engine's table the glyphs, and the fallback
// index below, have to be moved by hand.
static_assert(std::size(kSchoolGlyphs) == vm::kSchools.size());
std::size_t schoolIndex(const QString& key) {
    for (std::size_t i = 0; i < vm::kSchools.size(); ++i)
        if (key == QLatin1String(vm::kSchools[i].key.data(), qsizetype(vm::kSchools[i].key.size()))) return i;
    return 4;  // evocation
}

}  // namespace

QStringList schoolKeys() {
    QStringList out;
    for (const auto& s : vm::kSchools) out << QString::fromLatin1(s.key.data(), qsizetype(s.key.size()));
    return out;
}

namespace {

struct ClassVisual {
    const char* id;
    const char* icon;
    const char* school;
};
// The school serves as the class's colour key through classSchool(). Ids are matched exactly,
// including case.
const ClassVisual kClassVisuals[] = {
    {"barbarian", "ra-axe", "evocation"},          {"bard", "ra-player", "enchantment"},
    {"cleric", "ra-sun-symbol", "abjuration"},     {"druid", "ra-wolf-head", "transmutation"},
    {"fighter", "ra-crossed-swords", "evocation"}, {"monk", "ra-muscle-up", "divination"},
    {"paladin", "ra-shield", "abjuration"},        {"ranger", "ra-crossbow", "transmutation"},
    {"rogue", "ra-hood", "illusion"},              {"sorcerer", "ra-fireball", "evocation"},
    {"warlock", "ra-hood", "enchantment"},         {"wizard", "ra-book", "divination"},
};
const ClassVisual* classVisual(const QString& id) {
    for (const auto& c : kClassVisuals)
        if (id == QLatin1String(c.id)) return &c;
    return nullptr;
}
}  // namespace

// Turns any key into one the school table has, using the same fallback as schoolName() and
// schoolGlyph(), so the three agree for an unknown key.
QString schoolKeyOrDefault(const QString& key) {
    const auto k = vm::kSchools[schoolIndex(key)].key;
    return QString::fromLatin1(k.data(), qsizetype(k.size()));
}
QString schoolName(const QString& key) {
    const auto ru = vm::kSchools[schoolIndex(key)].ru;
    return QString::fromUtf8(ru.data(), qsizetype(ru.size()));
}
QString schoolGlyph(const QString& key) { return QString::fromUtf8(kSchoolGlyphs[schoolIndex(key)]); }

QString classIcon(const QString& classId) {
    const auto* c = classVisual(classId);
    return QString::fromLatin1(c ? c->icon : "ra-player");
}

// An unknown class gets "divination" here, not the evocation that schoolIndex() falls back to.
QString classSchool(const QString& classId) {
    const auto* c = classVisual(classId);
    return QString::fromLatin1(c ? c->school : "divination");
}

// A chosen key that the engine does not accept is passed over silently, and the colour then
// follows the first class.
QString heroColorKey(const std::optional<std::string>& chosen, const QString& firstClassId) {
    if (chosen && vm::isHeroColorKey(*chosen)) return QString::fromStdString(*chosen);
    return classSchool(firstClassId);
}

// The order is what the user sees: screens, then the heroes except the active one, then the fixed
// actions. The prefix of an id, "nav:", "hero:" or "act:", tells the kinds apart, and for the
// first two the rest is the screen's or hero's own id.
std::vector<Command> paletteCommands(const PaletteContext& ctx) {
    std::vector<Command> out;
    for (ScreenGroup g : {ScreenGroup::Hero, ScreenGroup::Library})
        for (const QString& id : groupScreens(g))
            out.push_back({QStringLiteral("nav:") + id, Screens::label(id), QStringLiteral("Раздел"), Screens::icon(id)});
    for (const auto& h : ctx.heroes)
        if (h.id != ctx.activeId)
            out.push_back({QStringLiteral("hero:") + h.id, h.name, QStringLiteral("Открыть героя"), QStringLiteral("ra-hood")});
    // The label and icon name the theme the command leads to, not the current one; the density
    // command below does likewise.
    out.push_back({QStringLiteral("act:theme"), ctx.dark ? QStringLiteral("Светлая тема") : QStringLiteral("Тёмная тема"),
                   QStringLiteral("Оформление"), ctx.dark ? QStringLiteral("ra-sun") : QStringLiteral("ra-moon")});
    out.push_back({QStringLiteral("act:density"),
                   ctx.density == QLatin1String("prep") ? QStringLiteral("Режим: Стол") : QStringLiteral("Режим: Подготовка"),
                   QStringLiteral("Плотность листа"), QStringLiteral("ra-book")});
    out.push_back({QStringLiteral("act:create"), QStringLiteral("Создать героя"), QStringLiteral("Действие"),
                   QStringLiteral("ra-plus-circle")});
    out.push_back({QStringLiteral("act:print"), QStringLiteral("Печать / PDF листа"), QStringLiteral("Действие"),
                   QStringLiteral("ra-scroll-unfurled")});
    out.push_back({QStringLiteral("act:pdf"), QStringLiteral("Сохранить PDF"), QStringLiteral("Лист персонажа в файл"),
                   QStringLiteral("ra-save")});
    out.push_back({QStringLiteral("act:help"), QStringLiteral("Справка"), QStringLiteral("Хоткеи и жесты · ?"),
                   QStringLiteral("ra-help")});
    return out;
}

// Looks for the trimmed query anywhere in the label or the hint, ignoring case, and keeps the
// order. The id is not searched. An empty or blank query returns the full list.
std::vector<Command> filterCommands(const std::vector<Command>& commands, const QString& query) {
    QString q = query.trimmed().toLower();
    if (q.isEmpty()) return commands;
    std::vector<Command> out;
    for (const auto& c : commands)
        if (c.label.toLower().contains(q) || c.hint.toLower().contains(q)) out.push_back(c);
    return out;
}

QString packImportNotice(const ImportCounts& counts) {
    // Abbreviated nouns stay as they are; whole words take their Russian plural.
    struct Part {
        TemplateKind kind;
        const char *one, *few, *many;
    };
    // Sets the order of the parts in the notice; a kind is mentioned only if it has a row here.
    static const Part kOrder[] = {
        {TemplateKind::Spell, "закл.", "закл.", "закл."},
        {TemplateKind::Creature, "сущ.", "сущ.", "сущ."},
        {TemplateKind::Item, "пред.", "пред.", "пред."},
        {TemplateKind::Feat, "черта", "черты", "черт"},
        {TemplateKind::Background, "предыст.", "предыст.", "предыст."},
        {TemplateKind::Race, "раса", "расы", "рас"},
        {TemplateKind::Class, "класс", "класса", "классов"},
        {TemplateKind::Condition, "сост.", "сост.", "сост."},
        {TemplateKind::Invocation, "воззв.", "воззв.", "воззв."},
    };
    QStringList parts;
    // Kinds with a count of 0 are left out. Two spells and one feat give "2 закл., 1 черта", to
    // which the full stop is added below; two spells alone already end in one.
    for (const auto& p : kOrder)
        if (int n = counts[p.kind])
            parts << QStringLiteral("%1 %2").arg(n).arg(
                ruPlural(n, QString::fromUtf8(p.one), QString::fromUtf8(p.few), QString::fromUtf8(p.many)));
    QString list = parts.isEmpty() ? QStringLiteral("пусто") : parts.join(QStringLiteral(", "));
    // An abbreviation at the end already carries the full stop.
    if (!list.endsWith(QLatin1Char('.'))) list += QLatin1Char('.');
    return QStringLiteral("Пак импортирован: ") + list;
}

QString heroCountLine(int n) {
    return QStringLiteral("%1 %2 · выберите, чтобы открыть лист")
        .arg(n)
        .arg(ruPlural(n, QStringLiteral("персонаж"), QStringLiteral("персонажа"), QStringLiteral("персонажей")));
}

// A maximum of 0 or less gives 0, which also avoids dividing by zero. The rest is rounded and held
// within 0 to 100: 7 of 30 gives 23, 35 of 30 gives 100, and negative hit points give 0.
int hpPercent(int hp, int maximum) {
    if (maximum <= 0) return 0;
    long v = std::lround(static_cast<double>(hp) * 100.0 / maximum);
    return static_cast<int>(std::clamp<long>(v, 0, 100));
}

}  // namespace vm::ui
