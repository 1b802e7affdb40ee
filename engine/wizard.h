#pragma once
// The creation wizard's draft and its rules: what each step needs before "Далее",
// what a choice clears, the skills on offer, the feat, the multiclass advice, and
// the hero the draft becomes. The shell keeps one draft while the wizard is open
// and calls these; nothing here touches a store.
#include "core/character.h"
#include "core/library.h"
#include "engine/heropage.h"  // subclassLevel
#include "engine/pointbuy.h"
#include "engine/race_traits.h"
#include "engine/startkit.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

inline constexpr int kWizardSteps = 5;
inline constexpr std::array<std::string_view, kWizardSteps> kWizardStepTitles = {
    "Основа", "Класс", "Предыстория", "Характеристики", "Навыки"};
// The manual mode's "Стандартный набор", in ability order.
inline constexpr PointBuyScores kStandardArray = {15, 14, 13, 12, 10, 8};

struct WizardClass {
    std::string ref;
    int level = 1;
    std::string subclass;  // empty: none chosen
    bool operator==(const WizardClass&) const = default;
};

struct WizardDraft {
    int step = 0;
    std::string name;
    std::string race, subrace;
    std::map<std::string, RaceTraitPicks> raceChoices;  // race trait id -> picks
    std::string cls;  // the main class; empty: none yet
    int level = 1;
    std::string subclass;
    std::vector<WizardClass> extras;
    std::string background;
    std::map<int, std::string> gearPicks;             // gear line -> item id
    KitPicks kit;                                     // the main class's starting equipment
    // Gold by class instead of the class's and the background's equipment; `gold`
    // is set once rolled or taken as the average.
    bool startingGold = false;
    std::optional<int> gold;
    std::string goldDetail;
    std::map<std::string, std::string> personality;   // table label -> option
    bool pointBuy = true;
    PointBuyScores scores = defaultPointBuyScores();  // before the race
    std::vector<std::string> classSkills, backgroundSkills;
    std::vector<std::string> replacementSkills;
    std::vector<std::string> classTools;  // the main class's tool picks  // in place of background skills the race already gives
    std::vector<std::string> feats;
    std::map<std::string, std::string> featAbilities;  // feat id -> ability key
};

// ---- reading the draft ----

int wizardTotalLevel(const WizardDraft& d);
// The race's and subrace's bonuses and the traits' picked raises added up; only
// non-zero ones.
std::map<std::string, int> wizardRaceBonuses(const WizardDraft& d, const Library& lib);
// Base score plus racial bonus, in ability order.
PointBuyScores wizardFinalScores(const WizardDraft& d, const Library& lib);

struct RaceSummary {
    std::vector<std::pair<std::string, std::string>> bonuses;  // "+2", "ТЕЛ"
    std::string bonusNote;  // when no ability has a bonus: "Бонусы. на выбор: …"
    std::string info;       // size · speed · languages
    std::string traits;     // trait names joined by " · "
    std::string text;       // the race's text ("История и традиции")
};
RaceSummary raceSummary(const RaceTemplate& race, const Subrace* subrace);
// The chosen subrace of the draft's race, or null.
const Subrace* wizardSubrace(const WizardDraft& d, const Library& lib);

// A race or subrace grants a bonus feat when one of its traits says so.
bool raceGrantsFeat(const RaceTemplate& race, const Subrace* subrace);
// Why a feat may be taken ("ваша раса даёт бонусную черту на 1 уровне"); empty when
// none may be, or the Library has no feats.
std::string wizardFeatReason(const WizardDraft& d, const Library& lib);

// Skills the race and subrace give outright, in order, without repeats.
std::vector<std::string> wizardRacialSkills(const WizardDraft& d, const Library& lib);
struct SkillOffer {
    int count = 0;  // how many to pick: the smaller of the choice's count and the candidates
    std::vector<std::string> candidates;
    std::vector<std::string> taken;  // skills of the choice the hero has already
};
// The class's picks leave out what the race and the background already give
// (`taken` names those of the class's list); the background's leave out the class
// picks too. A background skill the race already gives is one free pick of any
// other skill (wizardReplacementSkills).
SkillOffer wizardClassSkills(const WizardDraft& d, const Library& lib);
SkillOffer wizardBackgroundSkills(const WizardDraft& d, const Library& lib);
SkillOffer wizardReplacementSkills(const WizardDraft& d, const Library& lib);

// The advice for a class of a multiclass draft whose prerequisite scores (base plus
// race) fall short; empty when they do not or the draft has one class. Monks,
// paladins and rangers need every primary ability at 13, other classes any one.
std::string multiclassWarning(const WizardDraft& d, const Library& lib, const std::string& classId);

// Why "Далее" (or "Создать героя") is disabled on a step; empty when the step is complete.
std::string wizardStepBlocker(const WizardDraft& d, const Library& lib, int step);

// ---- changing the draft ----

// Each keeps the draft consistent: choosing a race clears the subrace and drops
// skill picks that became racial; choosing a class clears its skill picks and the
// subclass and takes it out of the extra classes; a level below the subclass level
// clears that subclass; levels stay within 1 and a total of 20; a different
// background clears its gear, personality and skill picks.
void wizardSetRace(WizardDraft& d, const Library& lib, const std::string& id);
void wizardSetSubrace(WizardDraft& d, const Library& lib, const std::string& id);
// The race step's picks (engine/race_traits.h: racePickRows, toggleRacePick).
std::vector<RacePickRow> wizardRacePicks(const WizardDraft& d, const Library& lib);
bool wizardToggleRacePick(WizardDraft& d, const Library& lib, const std::string& traitId, const std::string& kind,
                          const std::string& value);
void wizardSetClass(WizardDraft& d, const Library& lib, const std::string& id);
void wizardSetLevel(WizardDraft& d, const Library& lib, int level);
void wizardSetSubclass(WizardDraft& d, const Library& lib, const std::string& id);
void wizardAddClass(WizardDraft& d, const Library& lib, const std::string& id);
void wizardSetExtraLevel(WizardDraft& d, const Library& lib, int index, int level);
void wizardSetExtraSubclass(WizardDraft& d, const Library& lib, int index, const std::string& id);
void wizardRemoveClass(WizardDraft& d, int index);
void wizardSetBackground(WizardDraft& d, const std::string& id);
// The same, also dropping class picks the new background gives.
void wizardSetBackground(WizardDraft& d, const Library& lib, const std::string& id);
// The main class's starting equipment: an option of a line, the item of a pick
// (an id the slot does not offer is refused), or gold instead. Returns whether the
// draft changed.
bool wizardSetKitOption(WizardDraft& d, const Library& lib, int line, int option);
bool wizardSetKitItem(WizardDraft& d, const Library& lib, const std::string& slot, const std::string& itemId);
void wizardSetStartingGold(WizardDraft& d, bool gold);
// Rolls the class's gold (or takes its average); false when the class has none.
bool wizardRollGold(WizardDraft& d, const Library& lib, const RandomSource& random = {});
bool wizardAverageGold(WizardDraft& d, const Library& lib);
// Switching to point-buy resets the scores to all 8 unless they are a valid buy.
void wizardSetPointBuy(WizardDraft& d, bool pointBuy);
// One step up or down; point-buy keeps 8..15 and the budget, manual 1..20.
// Returns whether the score changed.
bool wizardStepScore(WizardDraft& d, int ability, int delta);
bool wizardCanStepScore(const WizardDraft& d, int ability, int delta);
// Class skills (`background` false) or background skills; a pick past the count is
// refused. Returns whether the picks changed.
bool wizardToggleSkill(WizardDraft& d, const Library& lib, bool background, const std::string& skill);
bool wizardToggleReplacementSkill(WizardDraft& d, const Library& lib, const std::string& skill);
// The main class's tool pick, shown on the skills step.
std::optional<RacePickRow> wizardClassTools(const WizardDraft& d, const Library& lib);
bool wizardToggleClassTool(WizardDraft& d, const Library& lib, const std::string& itemId);
void wizardToggleFeat(WizardDraft& d, const Library& lib, const std::string& featId);
void wizardSetFeatAbility(WizardDraft& d, const std::string& featId, const std::string& ability);

// ---- the hero ----

// The hero the draft describes, with `id`, its background gear in the inventory,
// the purse as money and hit points at the maximum of its sheet. Also serves the
// steps as a preview (the feat list reads it).
Character wizardCharacter(const WizardDraft& d, const Library& lib, const std::string& id);

}  // namespace vm
