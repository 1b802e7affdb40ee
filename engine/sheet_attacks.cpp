// The hero's attacks: one per equipped weapon, else the unarmed strike.
#include "engine/sheet.h"

#include "engine/sheet_text.h"
#include "engine/text/regex.h"

#include <algorithm>

namespace vm {

using sheet_detail::foldRu;

namespace {

std::string withModifier(const std::string& dice, int mod) {
    if (mod == 0) return dice;
    return dice + (mod > 0 ? "+" : "-") + std::to_string(mod > 0 ? mod : -mod);
}

}  // namespace

std::vector<Attack> computeAttacks(const Character& c, const Sheet& sheet, const Library& lib) {
    // The property shows the die as the texts do ("универсальное (1к8)"); the attack
    // line keeps Latin "d" like the weapon's own damage.
    static const text::Regex kVersatile{R"(универсальн[а-яё]*\s*\((\d*)[dдк](\d+)\))"};
    static const text::Regex kRange{R"(\((\d+\s*\/\s*\d+)\))"};
    std::vector<Attack> out;
    const int strMod = sheet.abilityMods[0], dexMod = sheet.abilityMods[1];
    for (const auto& e : c.inventory) {
        if (!e.equipped) continue;
        const Template* t = lib.get(TemplateKind::Item, e.ref);
        const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
        if (!item || item->kind != "weapon" || !item->weapon) continue;
        const WeaponData& w = *item->weapon;
        bool finesse = false;
        for (const auto& p : w.properties)
            if (foldRu(p).find("фехтовальн") != std::string::npos) finesse = true;
        bool useDex = finesse ? dexMod > strMod : w.reach == "ranged";
        const int mod = useDex ? dexMod : strMod;

        Attack a;
        a.ref = e.ref;
        a.name = t->name;
        a.ability = useDex ? "dex" : "str";
        SourcedValueBuilder b;
        b.addAlways(useDex ? "ЛОВ" : "СИЛ", mod).add("БМ", sheet.proficiencyBonus);
        a.attack = std::move(b).build();
        a.damage = withModifier(w.damage, mod);
        for (const auto& p : w.properties)
            if (auto m = kVersatile.search(p)) {
                a.damageVersatile = withModifier(std::string((*m)[1]) + "d" + std::string((*m)[2]), mod);
                break;
            }
        a.damageType = w.damageType;
        if (w.range && !w.range->empty()) {
            a.range = w.range;
        } else {
            for (const auto& p : w.properties)
                if (auto m = kRange.search(p)) {
                    a.range = std::string((*m)[1]);
                    break;
                }
        }
        a.properties = w.properties;
        out.push_back(std::move(a));
    }
    if (out.empty()) {
        Attack a;
        a.name = "Безоружный удар";
        a.ability = "str";
        SourcedValueBuilder b;
        b.addAlways("СИЛ", strMod).add("БМ", sheet.proficiencyBonus);
        a.attack = std::move(b).build();
        a.damage = std::to_string(std::max(1, 1 + strMod));
        a.damageType = "дробящий";
        out.push_back(std::move(a));
    }
    return out;
}


}  // namespace vm
