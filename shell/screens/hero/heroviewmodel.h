#pragma once
// The hero page (tab "Герой"): who the hero is, the colour, what the next levels
// bring, the pact boon and invocations, feats, class features with the subclass
// choice, race traits and item properties, the background with its gear and
// personality tables, and the defences. Every change is stored at once.
#include "shell/heroscreen.h"
#include "shell/rowsmodel.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <string>

namespace vm::ui {

class HeroViewModel : public HeroScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    // name, line, level, colorKey, icon
    Q_PROPERTY(QVariantMap header READ header NOTIFY refreshed)
    // Whether the level button works; its tooltip
    Q_PROPERTY(bool canLevelUp READ canLevelUp NOTIFY refreshed)
    Q_PROPERTY(QString levelTip READ levelTip NOTIFY refreshed)
    // key, label, selected
    Q_PROPERTY(vm::ui::RowsModel* palette READ palette CONSTANT)
    Q_PROPERTY(bool autoColor READ autoColor NOTIFY refreshed)
    // caption, features: [{name, text}]
    Q_PROPERTY(vm::ui::RowsModel* upcoming READ upcoming CONSTANT)
    // shown, open, caption, note
    Q_PROPERTY(QVariantMap pact READ pact NOTIFY refreshed)
    // boonId, name, iconName, text, chosen
    Q_PROPERTY(vm::ui::RowsModel* pactRows READ pactRows CONSTANT)
    // shown, caption, limitNote, atLimit
    Q_PROPERTY(QVariantMap invocations READ invocations NOTIFY refreshed)
    // invId, name, text, status, unmet, pact
    Q_PROPERTY(vm::ui::RowsModel* invocationRows READ invocationRows CONSTANT)
    // shown, caption, emptyNote, orphanNote, overNote, searchable, open, query
    Q_PROPERTY(QVariantMap feats READ feats NOTIFY refreshed)
    // featId, name, text, prerequisite, grants, chosen, abilityLead, abilities [{key, label, picked}],
    // hasSpellPlan, plan {chooseClass, classes [{value, text}], classRef, sections [{title, slots}], note}
    Q_PROPERTY(vm::ui::RowsModel* featRows READ featRows CONSTANT)
    // groupKey, title, subclassOffered, subclassOptions [{value, text}], subclassChosen,
    // classId, features [{level, name, text}]
    Q_PROPERTY(vm::ui::RowsModel* featureGroups READ featureGroups CONSTANT)
    // shown, title, featureText, defs [{label, value}], gear [{kind, line, text, options, picked}],
    // grant {button, enabled}, note, tables [{label, options, chosen}]
    Q_PROPERTY(QVariantMap background READ background NOTIFY refreshed)
    // resist, immune, conditions (lists of texts), empty
    Q_PROPERTY(QVariantMap defences READ defences NOTIFY refreshed)
    // One per fighting style the classes give: slot, label, options [{value, text}],
    // picked, text (the picked style's rule)
    Q_PROPERTY(QVariantList fightingStyles READ fightingStyles NOTIFY refreshed)
    // One per reached class feature with alternatives (the druid's land): featureId,
    // label, options [{value, text}], picked.
    Q_PROPERTY(QVariantList featureOptions READ featureOptions NOTIFY refreshed)
    // One per improvement level reached (growthrows.h), and the caption of their card
    Q_PROPERTY(QVariantList improvements READ improvements NOTIFY refreshed)
    Q_PROPERTY(QString improvementCaption READ improvementCaption NOTIFY refreshed)
    // One per expertise feature reached: slot, label, picks [{pick, value}], options
    Q_PROPERTY(QVariantList expertise READ expertise NOTIFY refreshed)
    // One per skill or tool a later class gives: classRef, kind, label, options, picked
    Q_PROPERTY(QVariantList multiclassSkills READ multiclassSkills NOTIFY refreshed)
    // The race traits' picks, and which are still open ("Двойное наследие, …").
    Q_PROPERTY(QVariantList racePicks READ racePicks NOTIFY refreshed)
    Q_PROPERTY(QString racePicksOpen READ racePicksOpen NOTIFY refreshed)
    Q_PROPERTY(QVariantList classTools READ classTools NOTIFY refreshed)
    // Armour, weapons, tools and languages, each joined by ", " (empty when none).
    Q_PROPERTY(QVariantMap proficiencies READ proficiencies NOTIFY refreshed)

public:
    explicit HeroViewModel(QObject* parent = nullptr);
    explicit HeroViewModel(App* app, QObject* parent = nullptr);

    QVariantMap header() const { return header_; }
    bool canLevelUp() const { return canLevelUp_; }
    QString levelTip() const { return levelTip_; }
    RowsModel* palette() const { return palette_; }
    bool autoColor() const { return autoColor_; }
    RowsModel* upcoming() const { return upcoming_; }
    QVariantMap pact() const { return pact_; }
    RowsModel* pactRows() const { return pactRows_; }
    QVariantMap invocations() const { return invocations_; }
    RowsModel* invocationRows() const { return invocationRows_; }
    QVariantMap feats() const { return feats_; }
    RowsModel* featRows() const { return featRows_; }
    RowsModel* featureGroups() const { return featureGroups_; }
    QVariantMap background() const { return background_; }
    QVariantMap defences() const { return defences_; }
    QVariantList fightingStyles() const { return fightingStyles_; }
    QVariantList featureOptions() const { return featureOptions_; }
    QVariantList improvements() const { return improvements_; }
    QString improvementCaption() const { return improvementCaption_; }
    QVariantList expertise() const { return expertise_; }
    QVariantList multiclassSkills() const { return multiclassSkills_; }
    QVariantList racePicks() const { return racePicks_; }
    QString racePicksOpen() const { return racePicksOpen_; }
    QVariantList classTools() const { return classTools_; }
    QVariantMap proficiencies() const { return proficiencies_; }

    // A palette key, or "" for the automatic colour.
    Q_INVOKABLE void setColor(const QString& key);
    Q_INVOKABLE void togglePactBoon(const QString& boonId);
    Q_INVOKABLE void toggleInvocation(const QString& id);
    Q_INVOKABLE void setFeatsOpen(bool open);
    Q_INVOKABLE void setFeatQuery(const QString& query);
    Q_INVOKABLE void toggleFeat(const QString& id);
    Q_INVOKABLE void setFeatAbility(const QString& featId, const QString& ability);
    Q_INVOKABLE void removeOrphanFeats();
    Q_INVOKABLE void setFeatClass(const QString& featId, const QString& classRef);
    Q_INVOKABLE void setFeatSpell(const QString& featId, int kind, int index, const QString& spellId);
    // "" clears the subclass.
    Q_INVOKABLE void setSubclass(const QString& classId, const QString& subclassId);
    Q_INVOKABLE void pickGear(int line, const QString& itemId);
    Q_INVOKABLE void grantGear();
    Q_INVOKABLE void setPersonality(const QString& label, const QString& text);
    // Puts a style in a slot (an empty id clears the slot).
    Q_INVOKABLE void setFightingStyle(int slot, const QString& styleId);
    Q_INVOKABLE void setFeatureOption(const QString& featureId, const QString& optionId);
    // mode plus2 | plus1 | feat, "" to clear; `second` only for plus1.
    Q_INVOKABLE void setImprovement(const QString& classRef, int level, const QString& mode, const QString& first,
                                    const QString& second);
    // An empty key clears the pick.
    Q_INVOKABLE void setExpertise(int slot, int pick, const QString& key);
    Q_INVOKABLE void setMulticlassSkill(const QString& classRef, const QString& kind, const QString& value);
    Q_INVOKABLE void toggleRacePick(const QString& traitId, const QString& kind, const QString& value);
    Q_INVOKABLE void toggleClassTool(const QString& itemId);

protected:
    void refresh() override;

private:
    void build();
    void buildFeats();
    void buildBackground();
    void patch(const Json& choicesPatch);

    QVariantMap header_, pact_, invocations_, feats_, background_, defences_;
    QVariantList fightingStyles_;
    QVariantList featureOptions_;
    QVariantList improvements_, expertise_, multiclassSkills_, racePicks_, classTools_;
    QString racePicksOpen_;
    QVariantMap proficiencies_;
    QString improvementCaption_;
    bool canLevelUp_ = false;
    QString levelTip_;
    bool autoColor_ = true;
    RowsModel* palette_;
    RowsModel* upcoming_;
    RowsModel* pactRows_;
    RowsModel* invocationRows_;
    RowsModel* featRows_;
    RowsModel* featureGroups_;
    bool featsOpen_ = false;
    QString featQuery_;
    std::map<int, std::string> gearPicks_;
};

}  // namespace vm::ui
