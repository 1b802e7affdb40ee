/*
 * Turns engine structs into the QVariant maps and lists the QML pages read, keyed by plain role
 * names. Nothing here keeps state or writes to the hero: each function copies its input into fresh
 * containers, and optionList is the shared building block for the selects in gear rows,
 * personality tables and feat spell slots. featRowRoles and featRowMaps belong together, because
 * models are created from the first and filled from the second, so a key added to one must be
 * added to the other.
 */
#include "featrows.h"

#include "engine/vocab.h"
#include "shell/qstr.h"

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

QVariantList optionList(const std::vector<std::pair<std::string, std::string>>& options) {
    QVariantList out;
    for (const auto& [value, text] : options) out << QVariantMap{{k("value"), qstr(value)}, {k("text"), qstr(text)}};
    return out;
}

QVariantList gearRowList(const std::vector<GearRow>& rows) {
    QVariantList out;
    for (const auto& row : rows)
        out << QVariantMap{{k("kind"), qstr(row.kind)}, {k("line"), row.line}, {k("text"), qstr(row.text)},
                           {k("options"), optionList(row.options)}, {k("picked"), qstr(row.picked)}};
    return out;
}

QVariantList personalityTables(const BackgroundTemplate& bg, const std::function<QString(const std::string&)>& chosen) {
    QVariantList out;
    for (const auto& table : bg.personalization) {
        std::vector<std::pair<std::string, std::string>> options;
        // A personality option has no id of its own, so the text doubles as the value, and what a
        // select hands back is the wording itself.
        for (const auto& o : table.options) options.emplace_back(o, o);
        out << QVariantMap{{k("label"), qstr(table.label)}, {k("options"), optionList(options)}, {k("chosen"), chosen(table.label)}};
    }
    return out;
}

QStringList featRowRoles() {
    return {k("featId"), k("name"), k("text"), k("prerequisite"), k("grants"), k("chosen"),
            k("abilityLead"), k("abilities"), k("hasSpellPlan"), k("plan")};
}

QList<QVariantMap> featRowMaps(const FeatCard& card) {
    QList<QVariantMap> rows;
    for (const auto& r : card.rows) {
        QVariantList abilities;
        for (const auto& a : r.abilityOptions) {
            // An ability the vocabulary doesn't know is still listed, labelled with its raw key.
            const AbilityInfo* info = findAbility(a);
            abilities << QVariantMap{{k("key"), qstr(a)}, {k("label"), qstr(info ? info->ru : a)}, {k("picked"), a == r.abilityPicked}};
        }
        // Stays an empty map when there is no spell plan, so the role is present on every row and
        // hasSpellPlan tells the cases apart.
        QVariantMap plan;
        if (r.hasSpellPlan) {
            QVariantList sections;
            // Kind 0 gathers the cantrip slots and kind 1 the level 1 slots, in that order. A kind
            // with an empty title is dropped together with its slots.
            for (int kind : {0, 1}) {
                const std::string& title = kind == 0 ? r.spells.cantripTitle : r.spells.level1Title;
                if (title.empty()) continue;
                QVariantList slots;
                for (const auto& s : r.spells.slots)
                    if (s.kind == kind)
                        slots << QVariantMap{{k("kind"), s.kind}, {k("index"), s.index}, {k("label"), qstr(s.label)},
                                             {k("picked"), qstr(s.picked)}, {k("options"), optionList(s.options)}};
                sections << QVariantMap{{k("title"), qstr(title)}, {k("slots"), slots}};
            }
            plan = {{k("chooseClass"), r.spells.chooseClass}, {k("classes"), optionList(r.spells.classOptions)},
                    {k("classRef"), qstr(r.spells.classRef)}, {k("sections"), sections}, {k("note"), qstr(r.spells.note)}};
        }
        rows.push_back({{k("featId"), qstr(r.id)}, {k("name"), qstr(r.name)}, {k("text"), qstr(r.text)},
                        {k("prerequisite"), qstr(r.prerequisite)}, {k("grants"), qstr(r.grants)}, {k("chosen"), r.chosen},
                        {k("abilityLead"), qstr(r.abilityLead)}, {k("abilities"), abilities},
                        {k("hasSpellPlan"), r.hasSpellPlan}, {k("plan"), plan}});
    }
    return rows;
}

}  // namespace vm::ui
