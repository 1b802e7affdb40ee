/*
 * Turns the engine's growth rows into lists of maps for QML, and turns a choice made in the
 * improvement selects back into a patch. The functions keep no state and write nothing: the caller
 * passes in the rows and applies the patch. Positions put into the expertise maps are what the
 * caller later sends back to name a choice.
 */
#include "growthrows.h"

#include "featrows.h"

#include "engine/vocab.h"
#include "shell/qstr.h"

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }

QVariantList modeOptions() {
    return optionList({{"plus2", "+2 к одной"}, {"plus1", "+1 к двум"}, {"feat", "Черта"}});
}

// Builds the choices from the fixed ability table, copying its keys and full names into strings
// because optionList() takes string pairs.
QVariantList abilityOptions() {
    std::vector<std::pair<std::string, std::string>> options;
    for (const auto& a : kAbilities) options.emplace_back(std::string(a.key), std::string(a.full));
    return optionList(options);
}
}  // namespace

QVariantList improvementList(const std::vector<ImprovementRow>& rows) {
    QVariantList out;
    // Built once and placed in each row; Qt lists share their data on copying, so the repetition
    // is cheap.
    const QVariantList modes = modeOptions();
    const QVariantList abilities = abilityOptions();
    for (const auto& row : rows) {
        // The note covers feat mode, with or without a chosen feat, and an unset mode. For the
        // ability modes it stays empty, as the two selects already show the choice.
        QString note;
        if (row.mode == "feat")
            note = row.feat.empty() ? k("Выберите черту в списке черт.") : k("Черта: ") + qstr(row.feat);
        else if (row.mode.empty())
            note = k("Не выбрано");
        // The ability list may hold fewer than two entries. With one ability, "first" has its key
        // and "second" is an empty string, so the selects receive a string in either case.
        out << QVariantMap{{k("classRef"), qstr(row.classRef)},
                           {k("level"), row.level},
                           {k("label"), qstr(row.label)},
                           {k("mode"), qstr(row.mode)},
                           {k("first"), row.abilities.empty() ? QString() : qstr(row.abilities[0])},
                           {k("second"), row.abilities.size() < 2 ? QString() : qstr(row.abilities[1])},
                           {k("note"), note},
                           {k("complete"), row.complete},
                           {k("modes"), modes},
                           {k("abilities"), abilities}};
    }
    return out;
}

QVariantList expertiseList(const std::vector<ExpertiseSlot>& slots) {
    QVariantList out;
    // Counts by index because slot and pick numbers are part of the output: the second pick of the
    // first slot is slot 0, pick 1.
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        const ExpertiseSlot& s = slots[static_cast<std::size_t>(i)];
        QVariantList picks;
        for (int p = 0; p < static_cast<int>(s.picks.size()); ++p)
            picks << QVariantMap{{k("pick"), p}, {k("value"), qstr(s.picks[static_cast<std::size_t>(p)])}};
        out << QVariantMap{{k("slot"), i}, {k("label"), qstr(s.label)}, {k("picks"), picks},
                           {k("options"), optionList(s.options)}};
    }
    return out;
}

QVariantList multiclassSkillList(const std::vector<MulticlassSkillSlot>& slots) {
    QVariantList out;
    for (const auto& s : slots)
        out << QVariantMap{{k("classRef"), qstr(s.classRef)}, {k("kind"), qstr(s.kind)}, {k("label"), qstr(s.label)},
                           {k("options"), optionList(s.options)}, {k("picked"), qstr(s.picked)}};
    return out;
}

// Empty selects are dropped and the order kept, so first "" and second "dex" give a list with
// "dex" alone. Whether the list fits the mode is left to improvementPatch().
Json improvementSelectPatch(const Character& character, const QString& classRef, int level, const QString& mode,
                            const QString& first, const QString& second) {
    std::vector<std::string> abilities;
    for (const QString& a : {first, second})
        if (!a.isEmpty()) abilities.push_back(a.toStdString());
    return improvementPatch(character, classRef.toStdString(), level, mode.toStdString(), abilities);
}

}  // namespace vm::ui
