#pragma once
// The inventory of one hero (tab "Инвентарь"): attunement places, carried weight,
// proficiencies, money by coin, the carried items with their switches, and the add
// panel's Library search. Every change is stored at once.
#include "shell/heroscreen.h"
#include "shell/rowsmodel.h"

#include <QVariantMap>

namespace vm::ui {

class InventoryViewModel : public HeroScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    // used, max
    Q_PROPERTY(QVariantMap attunement READ attunement NOTIFY refreshed)
    // value, max, percent, text
    Q_PROPERTY(QVariantMap carry READ carry NOTIFY refreshed)
    // armor, weapons (joined with ", "; empty when none)
    Q_PROPERTY(QVariantMap proficiencies READ proficiencies NOTIFY refreshed)
    // key, label, amount
    Q_PROPERTY(vm::ui::RowsModel* coins READ coins CONSTANT)
    // Why the last typed amount was not stored; empty when it was.
    Q_PROPERTY(QString coinError READ coinError NOTIFY refreshed)
    // ref, name, kindLabel, icon, rarity, rarityTone, description, wearable, equipped,
    // requiresAttunement, attuned, canAttune
    Q_PROPERTY(vm::ui::RowsModel* items READ items CONSTANT)
    Q_PROPERTY(bool addOpen READ addOpen WRITE setAddOpen NOTIFY refreshed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY refreshed)
    // ref, name, line, kindIcon, carried
    Q_PROPERTY(vm::ui::RowsModel* found READ found CONSTANT)
    // "показаны 40 из 112 — уточните поиск" when the found list was cut; else empty
    Q_PROPERTY(QString foundNote READ foundNote NOTIFY refreshed)

public:
    explicit InventoryViewModel(QObject* parent = nullptr);
    explicit InventoryViewModel(App* app, QObject* parent = nullptr);

    QVariantMap attunement() const { return attunement_; }
    QVariantMap carry() const { return carry_; }
    QVariantMap proficiencies() const { return proficiencies_; }
    RowsModel* coins() const { return coins_; }
    QString coinError() const { return coinError_; }
    RowsModel* items() const { return items_; }
    bool addOpen() const { return addOpen_; }
    void setAddOpen(bool open);
    QString search() const { return search_; }
    void setSearch(const QString& text);
    RowsModel* found() const { return found_; }
    QString foundNote() const { return foundNote_; }

    Q_INVOKABLE void add(const QString& ref);
    Q_INVOKABLE void removeOne(const QString& ref);
    Q_INVOKABLE void setEquipped(const QString& ref, bool on);
    Q_INVOKABLE void toggleAttuned(const QString& ref);
    // "+"/"−" of a coin ("gp"), never below 0.
    Q_INVOKABLE void stepCoin(const QString& key, int delta);
    // The text typed into a coin's field when it loses the focus.
    Q_INVOKABLE void setCoin(const QString& key, const QString& text);

protected:
    void refresh() override;

private:
    void build();
    void buildFound();
    int coin(const QString& key) const;

    QVariantMap attunement_, carry_, proficiencies_;
    RowsModel* coins_;
    RowsModel* items_;
    RowsModel* found_;
    QString foundNote_;
    bool addOpen_ = false;
    QString search_;
    QString coinError_;
};

}  // namespace vm::ui
