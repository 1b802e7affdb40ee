#include "engine/wizard.h"

#include "engine/growth.h"

#include "engine/heropage.h"
#include "engine/sheet.h"
#include "engine/text/regex.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>

namespace vm {

namespace {

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Keeps the order of first appearance and also drops duplicates within more, since out is searched
// again for each item.
void appendNew(std::vector<std::string>& out, const std::vector<std::string>& more) {
    for (const auto& s : more)
        if (!contains(out, s)) out.push_back(s);
}

void dropAll(std::vector<std::string>& v, const std::vector<std::string>& gone) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](const std::string& s) { return contains(gone, s); }), v.end());
}

int extrasTotal(const WizardDraft& d) {
    int n = 0;
    for (const auto& e : d.extras) n += e.level;
    return n;
}

// The subclass id when it is one of the class's and the level has reached it.
std::string keptSubclass(const ClassTemplate* cls, int level, const std::string& id) {
    // An empty result means "no subclass", whether the class is unknown, the level too low or the
    // id foreign to the class.
    if (!cls || id.empty() || level < subclassLevel(*cls)) return {};
    const bool known = std::any_of(cls->subclasses.begin(), cls->subclasses.end(),
                                   [&](const Subclass& s) { return s.id == id; });
    return known ? id : std::string();
}

SkillOffer offer(const std::optional<SkillChoice>& choice, const std::vector<std::string>& without,
                 const std::vector<std::string>& had = {}) {
    SkillOffer out;
    if (!choice || choice->count <= 0) return out;
    auto consider = [&](const std::string& s) {
        if (contains(out.candidates, s) || contains(out.taken, s)) return;
        if (contains(had, s))
            out.taken.push_back(s);
        else if (!contains(without, s))
            out.candidates.push_back(s);
    };
    if (choice->from.empty()) {
        for (const auto& s : kSkills) consider(std::string(s.key));
    } else {
        for (const auto& s : choice->from) consider(s);
    }
    out.count = std::min(choice->count, static_cast<int>(out.candidates.size()));
    return out;
}

}  // namespace

// The main level counts only once a class is chosen, because the draft holds a level even without
// one.
int wizardTotalLevel(const WizardDraft& d) { return (d.cls.empty() ? 0 : d.level) + extrasTotal(d); }

// Null when the race is unknown, no subrace is picked or the id is not one of this race's. The
// pointer leads into the library's race and is not the caller's to free.
const Subrace* wizardSubrace(const WizardDraft& d, const Library& lib) {
    const RaceTemplate* race = lib.race(d.race);
    if (!race || d.subrace.empty()) return nullptr;
    for (const auto& s : race->subraces)
        if (s.id == d.subrace) return &s;
    return nullptr;
}

std::map<std::string, int> wizardRaceBonuses(const WizardDraft& d, const Library& lib) {
    std::map<std::string, int> out;
    const RaceTemplate* race = lib.race(d.race);
    if (!race) return out;
    for (const auto& [k, v] : race->abilityBonuses) out[k] += v;
    const Subrace* sub = wizardSubrace(d, lib);
    if (sub)
        for (const auto& [k, v] : sub->abilityBonuses) out[k] += v;
    for (const Trait* t : traitsOf(*race, sub)) {
        const auto it = d.raceChoices.find(t->id.value_or(""));
        for (const auto& a : pickedAbilities(*t, it == d.raceChoices.end() ? nullptr : &it->second))
            out[a] += t->abilityChoice->amount;
    }
    std::erase_if(out, [](const auto& kv) { return kv.second == 0; });
    return out;
}

PointBuyScores wizardFinalScores(const WizardDraft& d, const Library& lib) {
    // Works on a copy, so the draft keeps the scores without bonuses. Scores are matched to
    // bonuses by their position in kAbilities.
    PointBuyScores out = d.scores;
    const auto bonuses = wizardRaceBonuses(d, lib);
    for (std::size_t i = 0; i < kAbilities.size(); ++i) {
        const auto it = bonuses.find(std::string(kAbilities[i].key));
        if (it != bonuses.end()) out[i] += it->second;
    }
    return out;
}

// Builds the texts of a race card. A subrace replaces the race's size and speed when it sets them,
// but adds to its bonuses, languages and traits.
RaceSummary raceSummary(const RaceTemplate& race, const Subrace* sub) {
    RaceSummary out;
    for (const auto& a : kAbilities) {
        int bonus = 0;
        if (const auto it = race.abilityBonuses.find(std::string(a.key)); it != race.abilityBonuses.end()) bonus += it->second;
        if (sub)
            if (const auto it = sub->abilityBonuses.find(std::string(a.key)); it != sub->abilityBonuses.end()) bonus += it->second;
        if (bonus != 0) out.bonuses.emplace_back(formatSigned(bonus), std::string(a.ru));
    }
    // No fixed bonus means the player assigns them, so the card shows the race's own note or a
    // default wording.
    if (out.bonuses.empty())
        out.bonusNote = "Бонусы. на выбор: " + race.abilityBonusNote.value_or("2+1 или 1/1/1") +
                        " — задайте в шаге «Характеристики».";
    const std::optional<std::string>& size = sub && sub->size ? sub->size : race.size;
    const int speed = sub && sub->speed ? *sub->speed : race.speed;
    std::vector<std::string> languages = race.languages;
    if (sub) languages.insert(languages.end(), sub->languages.begin(), sub->languages.end());
    // Empty parts vanish together with their separator, so an unset size or a speed of 0 leaves no
    // stray dot.
    out.info = text::joinNonEmpty({size.value_or(""), speed > 0 ? std::to_string(speed) + " фт" : "",
                                   text::joinNonEmpty(languages, ", ")},
                                  " · ");
    std::vector<std::string> traits;
    for (const auto& t : race.traits) traits.push_back(t.name);
    if (sub)
        for (const auto& t : sub->traits) traits.push_back(t.name);
    out.traits = text::joinNonEmpty(traits, " · ");
    out.text = race.text.value_or("");
    return out;
}

// Decides from the wording of the traits, as no field is consulted. It accepts forms like "черту
// по выбору" and "бонусная черта"; name and text are joined, so either can match.
bool raceGrantsFeat(const RaceTemplate& race, const Subrace* sub) {
    static const text::Regex kBonusFeat{
        R"(черт[ауы]?\s+(?:на\s+(?:ваш|свой)\s+выбор|по\s+(?:вашему\s+|своему\s+)?выбору)|(?:бонусн|дополнительн)[а-яё]*\s+черт)"};
    const auto says = [](const std::vector<Trait>& traits) {
        return std::any_of(traits.begin(), traits.end(),
                           [](const Trait& t) { return kBonusFeat.test(t.name + " " + t.text); });
    };
    return says(race.traits) || (sub && says(sub->traits));
}

// Returns the reason a feat may be taken, or an empty string when it may not; wizardCharacter uses
// that emptiness as its test. A racial feat is reported before the level one.
std::string wizardFeatReason(const WizardDraft& d, const Library& lib) {
    if (lib.of(TemplateKind::Feat).empty()) return {};
    const RaceTemplate* race = lib.race(d.race);
    if (race && raceGrantsFeat(*race, wizardSubrace(d, lib))) return "ваша раса даёт бонусную черту на 1 уровне";
    // Looks at the main class's own level: main 3 with an extra class at 2 does not qualify,
    // although the total is 5.
    if (!d.cls.empty() && d.level >= 4)
        return "на " + std::to_string(d.level) + " уровне черту можно взять вместо повышения характеристик";
    return {};
}

std::vector<std::string> wizardRacialSkills(const WizardDraft& d, const Library& lib) {
    std::vector<std::string> out;
    const RaceTemplate* race = lib.race(d.race);
    if (!race) return out;
    const Subrace* sub = wizardSubrace(d, lib);
    appendNew(out, raceSkills(*race, sub));
    for (const Trait* t : traitsOf(*race, sub)) {
        const auto it = d.raceChoices.find(t->id.value_or(""));
        appendNew(out, pickedSkills(*t, it == d.raceChoices.end() ? nullptr : &it->second));
    }
    return out;
}

namespace {

std::vector<std::string> backgroundFixedSkills(const WizardDraft& d, const Library& lib) {
    const BackgroundTemplate* bg = lib.background(d.background);
    return bg ? bg->skillProficiencies : std::vector<std::string>{};
}

}  // namespace

SkillOffer wizardClassSkills(const WizardDraft& d, const Library& lib) {
    const ClassTemplate* cls = lib.cls(d.cls);
    if (!cls) return {};
    std::vector<std::string> had = wizardRacialSkills(d, lib);
    appendNew(had, backgroundFixedSkills(d, lib));
    return offer(cls->skillChoices, d.replacementSkills, had);
}

SkillOffer wizardReplacementSkills(const WizardDraft& d, const Library& lib) {
    const auto racial = wizardRacialSkills(d, lib);
    int repeats = 0;
    for (const auto& s : backgroundFixedSkills(d, lib)) repeats += contains(racial, s) ? 1 : 0;
    if (repeats == 0) return {};
    std::vector<std::string> without = racial;
    appendNew(without, backgroundFixedSkills(d, lib));
    appendNew(without, d.classSkills);
    appendNew(without, d.backgroundSkills);
    return offer(SkillChoice{repeats, {}}, without);
}

SkillOffer wizardBackgroundSkills(const WizardDraft& d, const Library& lib) {
    const BackgroundTemplate* bg = lib.background(d.background);
    if (!bg) return {};
    std::vector<std::string> without = bg->skillProficiencies;
    appendNew(without, d.classSkills);
    appendNew(without, wizardRacialSkills(d, lib));
    appendNew(without, d.replacementSkills);
    return offer(bg->skillChoices, without);
}

std::string multiclassWarning(const WizardDraft& d, const Library& lib, const std::string& classId) {
    if (d.extras.empty()) return {};
    const ClassTemplate* cls = lib.cls(classId);
    if (!cls) return {};
    const std::string missed = missedPrimary(classId, *cls, wizardFinalScores(d, lib));
    if (missed.empty()) return {};
    return "Для мультикласса обычно нужно 13 в " + missed + " — сейчас меньше. Правило мягкое: решаете вы.";
}

std::string wizardStepBlocker(const WizardDraft& d, const Library& lib, int step) {
    switch (step) {
    case 0: {
        if (text::trim(d.name).empty()) return "Введите имя героя.";
        const RaceTemplate* race = lib.race(d.race);
        if (!race) return "Выберите расу.";
        if (!race->subraces.empty() && !wizardSubrace(d, lib)) return "Выберите подрасу.";
        std::vector<std::string> open;
        for (const auto& r : wizardRacePicks(d, lib))
            if (r.picked < std::min<int>(r.count, static_cast<int>(r.options.size())))
                appendNew(open, {r.traitName});
        if (!open.empty()) return "Выберите: " + text::joinNonEmpty(open, ", ") + ".";
        return {};
    }
    case 1: {
        const ClassTemplate* cls = lib.cls(d.cls);
        if (!cls) return "Выберите класс.";
        if (d.startingGold) {
            if (cls->startingGold && !d.gold) return "Стартовое золото: бросьте кости или возьмите среднее.";
            return {};
        }
        if (const int open = kitOpenPicks(*cls, lib, d.kit); open > 0)
            return "Стартовое снаряжение: выберите ещё " + std::to_string(open) + ".";
        return {};
    }
    case 2:
        return lib.background(d.background) ? std::string() : "Выберите предысторию.";
    case 4: {
        const SkillOffer cls = wizardClassSkills(d, lib);
        const int clsLeft = cls.count - static_cast<int>(d.classSkills.size());
        if (clsLeft != 0) return "Навыки класса: выберите ещё " + std::to_string(std::max(clsLeft, 0)) + ".";
        const SkillOffer bg = wizardBackgroundSkills(d, lib);
        const int bgLeft = bg.count - static_cast<int>(d.backgroundSkills.size());
        if (bgLeft != 0) return "Навыки предыстории: выберите ещё " + std::to_string(std::max(bgLeft, 0)) + ".";
        if (const auto tools = wizardClassTools(d, lib); tools && tools->picked < tools->count)
            return "Инструменты класса: выберите ещё " + std::to_string(tools->count - tools->picked) + ".";
        const SkillOffer again = wizardReplacementSkills(d, lib);
        const int againLeft = again.count - static_cast<int>(d.replacementSkills.size());
        if (againLeft != 0)
            return "Навыки взамен повторов: выберите ещё " + std::to_string(std::max(againLeft, 0)) + ".";
        return {};
    }
    default:
        return {};
    }
}

// ---- changing the draft ----

namespace {

// Class and background picks that the race now gives are dropped.
void dropRacialPicks(WizardDraft& d, const Library& lib) {
    auto racial = wizardRacialSkills(d, lib);
    dropAll(d.backgroundSkills, racial);
    appendNew(racial, backgroundFixedSkills(d, lib));
    dropAll(d.classSkills, racial);
    d.replacementSkills.clear();
}

}  // namespace

void wizardSetRace(WizardDraft& d, const Library& lib, const std::string& id) {
    if (!lib.race(id)) return;
    if (id != d.race) d.raceChoices.clear();
    d.race = id;
    d.subrace.clear();
    dropRacialPicks(d, lib);
}

void wizardSetSubrace(WizardDraft& d, const Library& lib, const std::string& id) {
    const RaceTemplate* race = lib.race(d.race);
    if (!race || std::none_of(race->subraces.begin(), race->subraces.end(), [&](const Subrace& s) { return s.id == id; }))
        return;
    if (id != d.subrace) {
        // The race's own traits keep their picks; the old subrace's go.
        std::map<std::string, RaceTraitPicks> kept;
        for (const auto& t : race->traits)
            if (t.id && d.raceChoices.count(*t.id)) kept[*t.id] = d.raceChoices[*t.id];
        d.raceChoices = std::move(kept);
    }
    d.subrace = id;
    dropRacialPicks(d, lib);
}

std::vector<RacePickRow> wizardRacePicks(const WizardDraft& d, const Library& lib) {
    const RaceTemplate* race = lib.race(d.race);
    if (!race) return {};
    std::vector<std::string> had = d.classSkills;
    appendNew(had, d.backgroundSkills);
    appendNew(had, d.replacementSkills);
    appendNew(had, backgroundFixedSkills(d, lib));
    appendNew(had, raceSkills(*race, wizardSubrace(d, lib)));
    return racePickRows(*race, wizardSubrace(d, lib), d.raceChoices, lib, had);
}

bool wizardToggleRacePick(WizardDraft& d, const Library& lib, const std::string& traitId, const std::string& kind,
                          const std::string& value) {
    const RaceTemplate* race = lib.race(d.race);
    if (!race) return false;
    if (!toggleRacePick(d.raceChoices, *race, wizardSubrace(d, lib), traitId, kind, value, lib)) return false;
    dropRacialPicks(d, lib);
    return true;
}

void wizardSetClass(WizardDraft& d, const Library& lib, const std::string& id) {
    if (!lib.cls(id)) return;
    if (id != d.cls) {
        d.kit = {};
        d.classTools.clear();
        d.gold.reset();
        d.goldDetail.clear();
    }
    d.cls = id;
    d.classSkills.clear();
    d.subclass.clear();
    std::erase_if(d.extras, [&](const WizardClass& e) { return e.ref == id; });
    d.level = std::clamp(d.level, 1, std::max(1, kMaxTotalLevel - extrasTotal(d)));
}

void wizardSetLevel(WizardDraft& d, const Library& lib, int level) {
    d.level = std::clamp(level, 1, std::max(1, kMaxTotalLevel - extrasTotal(d)));
    // Runs on the clamped level: with a subclass available from level 3, going down to 2 clears
    // it, and going up again does not bring it back.
    d.subclass = keptSubclass(lib.cls(d.cls), d.level, d.subclass);
}

void wizardSetSubclass(WizardDraft& d, const Library& lib, const std::string& id) {
    const std::string kept = keptSubclass(lib.cls(d.cls), d.level, id);
    // An id that does not fit leaves the earlier subclass in place.
    if (!kept.empty()) d.subclass = kept;
}

void wizardAddClass(WizardDraft& d, const Library& lib, const std::string& id) {
    // Extra classes need a main class, a known id different from it and at least one free level,
    // because a new entry starts at level 1.
    if (d.cls.empty() || id == d.cls || !lib.cls(id) || wizardTotalLevel(d) >= kMaxTotalLevel) return;
    if (std::any_of(d.extras.begin(), d.extras.end(), [&](const WizardClass& e) { return e.ref == id; })) return;
    d.extras.push_back({id, 1, {}});
}

void wizardSetExtraLevel(WizardDraft& d, const Library& lib, int index, int level) {
    if (index < 0 || index >= static_cast<int>(d.extras.size())) return;
    WizardClass& e = d.extras[static_cast<std::size_t>(index)];
    // Levels taken by everything else: with main 5 and extras 3 and 2, editing the first extra
    // gives 10 - 3 = 7, and the rest of the maximum is its ceiling.
    const int others = wizardTotalLevel(d) - e.level;
    e.level = std::clamp(level, 1, std::max(1, kMaxTotalLevel - others));
    e.subclass = keptSubclass(lib.cls(e.ref), e.level, e.subclass);
}

void wizardSetExtraSubclass(WizardDraft& d, const Library& lib, int index, const std::string& id) {
    if (index < 0 || index >= static_cast<int>(d.extras.size())) return;
    WizardClass& e = d.extras[static_cast<std::size_t>(index)];
    // Unlike the main class's setter, an id that does not fit, or an empty one, clears the
    // subclass.
    e.subclass = keptSubclass(lib.cls(e.ref), e.level, id);
}

void wizardRemoveClass(WizardDraft& d, int index) {
    // Later entries move down by one, so indexes a caller holds past this one are stale
    // afterwards.
    if (index >= 0 && index < static_cast<int>(d.extras.size())) d.extras.erase(d.extras.begin() + index);
}

void wizardSetBackground(WizardDraft& d, const std::string& id) {
    // Choosing the same background again returns early and keeps its picks; a new one clears them,
    // as gear, personality and skills are tied to the background.
    if (id == d.background) return;
    d.background = id;
    d.gearPicks.clear();
    d.personality.clear();
    d.backgroundSkills.clear();
}

bool wizardSetKitOption(WizardDraft& d, const Library& lib, int line, int option) {
    const ClassTemplate* cls = lib.cls(d.cls);
    if (!cls || line < 0 || line >= static_cast<int>(cls->startingEquipment.size())) return false;
    const int n = static_cast<int>(cls->startingEquipment[static_cast<std::size_t>(line)].options.size());
    if (option < 0 || option >= n) return false;
    const auto it = d.kit.options.find(line);
    if ((it == d.kit.options.end() ? 0 : it->second) == option) return false;
    d.kit.options[line] = option;
    return true;
}

bool wizardSetKitItem(WizardDraft& d, const Library& lib, const std::string& slot, const std::string& itemId) {
    const ClassTemplate* cls = lib.cls(d.cls);
    if (!cls) return false;
    for (const auto& row : kitRows(*cls, lib, d.kit))
        for (const auto& option : row.options)
            for (const auto& item : option.items) {
                if (item.key != slot) continue;
                if (itemId.empty()) return d.kit.items.erase(slot) > 0;
                const bool offered = std::any_of(item.choices.begin(), item.choices.end(),
                                                 [&](const auto& c) { return c.first == itemId; });
                if (!offered || item.picked == itemId) return false;
                d.kit.items[slot] = itemId;
                return true;
            }
    return false;
}

void wizardSetStartingGold(WizardDraft& d, bool gold) { d.startingGold = gold; }

bool wizardRollGold(WizardDraft& d, const Library& lib, const RandomSource& random) {
    const ClassTemplate* cls = lib.cls(d.cls);
    if (!cls || !cls->startingGold) return false;
    const GoldRoll roll = rollStartingGold(*cls->startingGold, random);
    d.gold = roll.gold;
    d.goldDetail = "Бросок " + roll.detail;
    return true;
}

bool wizardAverageGold(WizardDraft& d, const Library& lib) {
    const ClassTemplate* cls = lib.cls(d.cls);
    if (!cls || !cls->startingGold) return false;
    d.gold = startingGoldAverage(*cls->startingGold);
    d.goldDetail = "Среднее: " + std::to_string(*d.gold) + " зм";
    return true;
}

void wizardSetBackground(WizardDraft& d, const Library& lib, const std::string& id) {
    if (id == d.background) return;
    wizardSetBackground(d, id);
    dropRacialPicks(d, lib);
}

std::optional<RacePickRow> wizardClassTools(const WizardDraft& d, const Library& lib) {
    const ClassTemplate* cls = lib.cls(d.cls);
    const Template* t = lib.get(TemplateKind::Class, d.cls);
    return cls && t ? classToolRow(*cls, d.cls, t->name, d.classTools, lib) : std::nullopt;
}

bool wizardToggleClassTool(WizardDraft& d, const Library& lib, const std::string& itemId) {
    const ClassTemplate* cls = lib.cls(d.cls);
    return cls && toggleClassTool(d.classTools, *cls, itemId);
}

bool wizardToggleReplacementSkill(WizardDraft& d, const Library& lib, const std::string& skill) {
    if (const auto it = std::find(d.replacementSkills.begin(), d.replacementSkills.end(), skill);
        it != d.replacementSkills.end()) {
        d.replacementSkills.erase(it);
        return true;
    }
    const SkillOffer o = wizardReplacementSkills(d, lib);
    if (!contains(o.candidates, skill) || static_cast<int>(d.replacementSkills.size()) >= o.count) return false;
    d.replacementSkills.push_back(skill);
    return true;
}

void wizardSetPointBuy(WizardDraft& d, bool pointBuy) {
    // Hand-set scores may be outside the point-buy rules, so they are reset to the defaults when
    // the mode is turned on. Turning it off keeps the scores.
    if (pointBuy && !isPointBuyValid(d.scores)) d.scores = defaultPointBuyScores();
    d.pointBuy = pointBuy;
}

bool wizardCanStepScore(const WizardDraft& d, int ability, int delta) {
    // Only single steps are allowed, and the index is checked here before it reaches the scores.
    if (ability < 0 || ability >= 6 || (delta != 1 && delta != -1)) return false;
    if (d.pointBuy) return delta > 0 ? canRaisePointBuy(d.scores, ability) : canLowerPointBuy(d.scores, ability);
    // Outside point buy, scores run from 1 to 20, before race bonuses.
    const int next = d.scores[static_cast<std::size_t>(ability)] + delta;
    return next >= 1 && next <= 20;
}

bool wizardStepScore(WizardDraft& d, int ability, int delta) {
    // This check also guards the index used on the next line.
    if (!wizardCanStepScore(d, ability, delta)) return false;
    d.scores[static_cast<std::size_t>(ability)] += delta;
    return true;
}

bool wizardToggleSkill(WizardDraft& d, const Library& lib, bool background, const std::string& skill) {
    std::vector<std::string>& picks = background ? d.backgroundSkills : d.classSkills;
    // Removing a pick comes before any look at the offer, so a skill that is no longer offered can
    // still be taken off.
    if (const auto it = std::find(picks.begin(), picks.end(), skill); it != picks.end()) {
        picks.erase(it);
        return true;
    }
    const SkillOffer o = background ? wizardBackgroundSkills(d, lib) : wizardClassSkills(d, lib);
    // The offer's count includes picks already made, so it is compared with the whole list: at 2
    // of 2 a further skill is refused.
    if (!contains(o.candidates, skill) || static_cast<int>(picks.size()) >= o.count) return false;
    picks.push_back(skill);
    return true;
}

void wizardToggleFeat(WizardDraft& d, const Library& lib, const std::string& featId) {
    if (const auto it = std::find(d.feats.begin(), d.feats.end(), featId); it != d.feats.end()) {
        d.feats.erase(it);
        // The ability chosen for the feat goes with it, so adding the feat again starts without
        // one.
        d.featAbilities.erase(featId);
    } else if (lib.feat(featId)) {
        d.feats.push_back(featId);
    }
}

void wizardSetFeatAbility(WizardDraft& d, const std::string& featId, const std::string& ability) {
    // Ignored unless the feat is already picked and the ability key is known.
    if (contains(d.feats, featId) && findAbility(ability)) d.featAbilities[featId] = ability;
}

// ---- the hero ----

Character wizardCharacter(const WizardDraft& d, const Library& lib, const std::string& id) {
    Character c;
    c.id = id;
    c.name = std::string(text::trim(d.name));
    c.race = d.race;
    if (!d.cls.empty()) {
        ClassEntry main{d.cls, d.level, std::nullopt, Json::object()};
        if (const std::string sub = keptSubclass(lib.cls(d.cls), d.level, d.subclass); !sub.empty()) main.subclass = sub;
        c.classes.push_back(std::move(main));
    }
    for (const auto& e : d.extras) {
        ClassEntry entry{e.ref, e.level, std::nullopt, Json::object()};
        if (const std::string sub = keptSubclass(lib.cls(e.ref), e.level, e.subclass); !sub.empty()) entry.subclass = sub;
        c.classes.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < kAbilities.size(); ++i) c.abilities.set(std::string(kAbilities[i].key), d.scores[i]);

    std::vector<std::string> skills = d.classSkills;
    skills.insert(skills.end(), d.backgroundSkills.begin(), d.backgroundSkills.end());
    skills.insert(skills.end(), d.replacementSkills.begin(), d.replacementSkills.end());
    c.choices.skills = skills;
    if (!d.feats.empty() && !wizardFeatReason(d, lib).empty()) {
        c.choices.feats = d.feats;
        std::map<std::string, std::string> picks;
        for (const auto& [feat, ability] : d.featAbilities)
            if (contains(d.feats, feat)) picks[feat] = ability;
        if (!picks.empty()) c.choices.featAbilities = picks;
    }
    if (!d.subrace.empty()) c.choices.subrace = d.subrace;
    if (!d.raceChoices.empty()) c.choices.raceChoices = d.raceChoices;
    if (const ClassTemplate* cls = lib.cls(d.cls); cls && !validClassTools(*cls, d.classTools).empty())
        c.choices.classTools = validClassTools(*cls, d.classTools);

    // Gold by class replaces the class's and the background's equipment and purse.
    const ClassTemplate* mainClass = lib.cls(d.cls);
    const bool gold = d.startingGold && mainClass && mainClass->startingGold;
    if (mainClass && !gold) addToInventory(c.inventory, kitItems(*mainClass, lib, d.kit), lib, true);
    if (const BackgroundTemplate* bg = lib.background(d.background)) {
        c.choices.background = d.background;
        Json personality = Json::object();
        for (const auto& table : bg->personalization)
            if (const auto it = d.personality.find(table.label); it != d.personality.end() && !it->second.empty())
                personality[table.label] = it->second;
        if (!personality.empty()) c.choices.personality = personality;
        bool purse = false;
        if (bg->money)
            for (const int n : coinAmounts(*bg->money)) purse = purse || n != 0;
        if (!bg->gear.empty() || purse || gold) c.choices.gearGranted = true;
        if (!gold) {
            addToInventory(c.inventory, openBundles(resolveGear(*bg, lib, d.gearPicks), lib), lib, false);
            if (bg->money) {
                Money m;
                m.pp = bg->money->pp;
                m.gp = bg->money->gp;
                m.ep = bg->money->ep;
                m.sp = bg->money->sp;
                m.cp = bg->money->cp;
                c.money = m;
            }
        }
    }
    if (gold) {
        Money m;
        m.gp = d.gold.value_or(0);
        c.money = m;
    }
    c.state.hp = 0;
    c.schemaVersion = 1;
    if (!c.classes.empty()) {
        try {
            c.state.hp = static_cast<int>(computeSheet(c, lib).maxHp.value);
        } catch (const std::exception&) {
            // A sheet that cannot be computed leaves 0; the combat sheet shows why.
        }
    }
    return c;
}

}  // namespace vm
