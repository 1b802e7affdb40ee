import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// The combat sheet of the open hero: hit points, death saves and concentration,
// vitals and attacks, abilities, resources and rests on the left; the sources
// switch, saves, skills, passives and what the hero can do on the right (one
// column in narrow windows).
Item {
    id: screen
    CombatViewModel { id: vm; heroId: App.session.heroId }

    readonly property bool twoColumns: App.display.windowWidth >= 1080
    readonly property bool tableDensity: App.display.density !== "prep"
    readonly property var hp: vm.hpCard
    readonly property var conc: vm.concentration
    readonly property var death: vm.deathSaves

    // Widths of the columns of a grid whose cells fill their width: each column gets
    // its minimum, then the rest up to the preferred widths (the widest cell's) goes
    // to the columns by how much each still lacks; room beyond the preferred widths is
    // shared in proportion to them (equally among columns that prefer none). Column
    // edges fall on whole pixels.
    function gridColumns(total, spacing, mins, prefs) {
        const n = mins.length
        const min = mins.map(m => Math.ceil(m))
        const pref = prefs.map((p, i) => Math.max(p, min[i]))
        const sumMin = min.reduce((a, b) => a + b, 0) + spacing * (n - 1)
        const sumPref = pref.reduce((a, b) => a + b, 0) + spacing * (n - 1)
        total = Math.max(sumMin, total)
        let sizes
        if (total < sumPref) {
            sizes = min.slice()
            const avail = total - sumMin
            if (avail > 0) {
                const desired = pref.map((p, i) => p - min[i])
                const sumDesired = sumPref - sumMin
                const factors = desired.map(d => d * Math.pow(avail / sumDesired, d / sumDesired))
                const sumFactors = factors.reduce((a, b) => a + b, 0)
                sizes = sizes.map((s, i) => s + avail * factors[i] / sumFactors)
            }
        } else {
            sizes = pref.slice()
            const avail = total - sumPref
            if (avail > 0) {
                const factors = sizes.map(s => s === 0 ? 1 : s)
                const sumFactors = factors.reduce((a, b) => a + b, 0)
                sizes = sizes.map((s, i) => s + avail * factors[i] / sumFactors)
            }
        }
        let pos = 0
        const starts = []
        for (let i = 0; i < n; ++i) {
            starts.push(pos)
            pos += sizes[i] + spacing
        }
        for (let i = 0; i < n; ++i) {
            const snapped = Math.round(starts[i])
            const delta = snapped - starts[i]
            starts[i] = snapped
            sizes[i] -= delta
            if (i > 0) sizes[i - 1] += delta
        }
        sizes[n - 1] = total - starts[n - 1]
        return sizes.map((s, i) => Math.max(min[i], Math.round(s)))
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: page.implicitHeight + 140
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: page
            visible: vm.hasHero && vm.sheetError === ""
            width: Math.min(screen.twoColumns ? 1100 : Theme.contentMax, screen.width - 32)
            x: Math.round((screen.width - width) / 2)
            y: 16
            spacing: Theme.gap

            // 1. Density bar.
            ColumnLayout {
                visible: App.display.densityControl === "bar"
                Layout.fillWidth: true
                spacing: 4
                Segmented {
                    accessibleName: "Плотность листа"
                    options: [{ value: "table", label: "Стол" }, { value: "prep", label: "Подготовка" }]
                    current: App.display.density
                    onActivated: value => App.display.setDensity(value)
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: screen.tableDensity ? "Крупно, боевое под рукой — описания свёрнуты, полное по щелчку"
                                              : "Плотно, весь лист разом — описания развёрнуты"
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs12
                    color: Theme.muted
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: screen.twoColumns ? 2 : 1
                columnSpacing: Theme.gap * 2
                rowSpacing: Theme.gap

                ColumnLayout {
                    id: left
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    spacing: Theme.gap

                    // 2. Hit points.
                    Card {
                        id: hpCard
                        Layout.fillWidth: true
                        accent: screen.hp.low ? Theme.danger : undefined
                        GridLayout {
                          Layout.fillWidth: true
                          columns: screen.width < 560 ? 1 : 2
                          columnSpacing: 10
                          rowSpacing: 8
                          RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            KButton { text: "−1"; Accessible.name: "урон −1"; variant: "danger"; size: "sm"; onClicked: vm.damageOne() }
                            Text {
                                textFormat: Text.PlainText
                                text: screen.hp.hp !== undefined ? screen.hp.hp : ""
                                font.family: Theme.display
                                font.weight: Font.DemiBold
                                font.pixelSize: Theme.fs40 * 1.3
                                color: screen.hp.low ? Theme.danger : Theme.text
                                Accessible.name: "хиты " + text
                            }
                            ColumnLayout {
                                spacing: 0
                                RowLayout {
                                    spacing: 4
                                    Text { text: "/"; font.family: Theme.display; font.pixelSize: Theme.fs22; color: Theme.muted }
                                    ValuePill {
                                        value: screen.hp.max !== undefined ? screen.hp.max : 0
                                        sources: vm.sourcesOn ? screen.hp.maxSources : []
                                        label: "Максимум хитов"
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        visible: screen.hp.temp > 0
                                        text: " врем. " + screen.hp.temp
                                        Accessible.name: "временные хиты " + screen.hp.temp
                                        font.family: Theme.numbers
                                        font.pixelSize: Theme.fs17
                                        color: Theme.accent
                                    }
                                }
                                Text { text: "хиты"; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                            }
                            KButton { text: "+1"; Accessible.name: "лечение +1"; size: "sm"; onClicked: vm.healOne() }
                            Item { Layout.fillWidth: true }
                          }
                            T.AbstractButton {
                                visible: vm.caster.shown === true
                                Layout.alignment: screen.width < 560 ? Qt.AlignLeft : Qt.AlignRight
                                implicitWidth: casterCol.implicitWidth + 16
                                implicitHeight: casterCol.implicitHeight + 10
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: "Бросок атаки заклинанием"
                                onClicked: vm.rollSpellAttack()
                                Keys.onReturnPressed: vm.rollSpellAttack()
                                HoverHandler { id: casterHover }
                                Tip { visible: casterHover.hovered; text: "Бросок атаки заклинанием" }
                                background: Rectangle { radius: Theme.radiusSm; color: Theme.sunken; border.width: parent.visualFocus ? 2 : 0; border.color: Theme.accent }
                                contentItem: Item {}
                                ColumnLayout {
                                    id: casterCol
                                    anchors.centerIn: parent
                                    spacing: 2
                                    RowLayout {
                                        spacing: 6
                                        Text { text: "Атака закл."; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                        ValuePill { size: "sm"; value: vm.caster.attack !== undefined ? vm.caster.attack : 0; prefix: "+"; sources: vm.caster.attackSources !== undefined ? vm.caster.attackSources : []; label: "Атака заклинанием" }
                                    }
                                    RowLayout {
                                        spacing: 6
                                        Text { text: "СЛ спасброска"; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                        ValuePill { size: "sm"; value: vm.caster.saveDC !== undefined ? vm.caster.saveDC : 0; sources: vm.caster.saveDCSources !== undefined ? vm.caster.saveDCSources : []; label: "СЛ спасброска" }
                                    }
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            KTextField {
                                id: amount
                                Layout.fillWidth: true
                                Layout.minimumWidth: 70
                                Layout.preferredWidth: 120
                                numeric: true
                                placeholder: "кол-во"
                                accessibleName: "количество хитов для урона или лечения"
                            }
                            KButton { text: "урон"; variant: "danger"; onClicked: { vm.damage(amount.text); amount.text = "" } }
                            // A critical hit on a hero at 0 counts two failed death saves.
                            KButton {
                                visible: screen.hp.dying === true
                                text: "крит"
                                variant: "danger"
                                Accessible.name: "критический урон"
                                onClicked: { vm.damageCritical(amount.text); amount.text = "" }
                            }
                            KButton { text: "лечение"; onClicked: { vm.heal(amount.text); amount.text = "" } }
                            KButton {
                                visible: screen.hp.undoShown === true
                                text: "↶ " + screen.hp.undoHp
                                variant: "ghost"
                                Accessible.name: "отменить последнее изменение хитов (вернуть " + screen.hp.undoHp + ")"
                                onClicked: vm.undo()
                            }
                        }
                        Column {
                            id: hitDiceList
                            Layout.fillWidth: true
                            spacing: hpCard.spacing
                            visible: hitDiceRepeater.count > 0
                            Repeater {
                                id: hitDiceRepeater
                                model: vm.hitDice
                                RowLayout {
                                    required property int die
                                    required property string text
                                    required property bool canSpend
                                    width: hitDiceList.width
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: parent.text; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                                    KButton {
                                        size: "sm"
                                        variant: "ghost"
                                        iconName: "ra-perspective-dice-six"
                                        text: "потратить"
                                        Accessible.name: "потратить кость хитов к" + die
                                        enabled: canSpend
                                        onClicked: vm.spendHitDie(die)
                                    }
                                }
                            }
                        }
                    }

                    // 3. Death saves.
                    Card {
                        id: deathCard
                        visible: screen.hp.dying === true
                        Layout.fillWidth: true
                        title: "При смерти"
                        accent: Theme.danger
                        Column {
                            Layout.fillWidth: true
                            spacing: deathCard.spacing
                            Repeater {
                                model: [{ which: "successes", label: "Успехи", pip: "успех", group: "успехи спасбросков от смерти", tone: Theme.positive },
                                        { which: "failures", label: "Провалы", pip: "провал", group: "провалы спасбросков от смерти", tone: Theme.danger }]
                                RowLayout {
                                    id: deathRow
                                    required property var modelData
                                    spacing: 8
                                    Accessible.role: Accessible.Grouping
                                    Accessible.name: modelData.group
                                    Text { textFormat: Text.PlainText; text: modelData.label; Layout.preferredWidth: 80; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.text }
                                    Row {
                                        spacing: deathRow.spacing
                                        Repeater {
                                            model: 3
                                            T.AbstractButton {
                                                id: pipButton
                                                required property int index
                                                readonly property var row: deathRow.modelData
                                                readonly property bool lit: (row.which === "successes" ? screen.death.successes : screen.death.failures) > index
                                                implicitWidth: Theme.controlSm
                                                implicitHeight: Theme.controlSm
                                                focusPolicy: Qt.StrongFocus
                                                Accessible.role: Accessible.Button
                                                Accessible.name: row.pip + " " + (index + 1)
                                                onClicked: vm.setDeathPip(row.which, index + 1)
                                                Keys.onReturnPressed: vm.setDeathPip(row.which, index + 1)
                                                background: Item {}
                                                contentItem: Item {}
                                                Rectangle {
                                                    anchors.centerIn: parent
                                                    width: 20; height: 20; radius: 10
                                                    color: pipButton.lit ? pipButton.row.tone : "transparent"
                                                    border.width: pipButton.visualFocus ? 3 : 2
                                                    border.color: pipButton.visualFocus ? Theme.accent : pipButton.row.tone
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: screen.death.statusText !== undefined ? screen.death.statusText : ""
                            wrapMode: Text.WordWrap
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs13
                            color: screen.death.status === "dead" ? Theme.danger : screen.death.status === "stable" ? Theme.positive : Theme.muted
                        }
                        RowLayout {
                            visible: screen.death.canRoll === true
                            spacing: 8
                            KButton { text: "Бросить спасбросок"; variant: "primary"; iconName: "ra-perspective-dice-six"; onClicked: vm.rollDeathSave() }
                            KButton { text: "Стабилизировать"; onClicked: vm.stabilize() }
                        }
                    }

                    // 4. Concentration.
                    Card {
                        visible: screen.conc.shown === true
                        Layout.fillWidth: true
                        accent: screen.conc.pendingDC > 0 ? Theme.danger : Theme.accent
                        padding: "sm"
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { textFormat: Text.PlainText; text: "Концентрация: " + screen.conc.spell; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs15; color: screen.conc.pendingDC > 0 ? Theme.danger : Theme.text; Layout.fillWidth: true; wrapMode: Text.WordWrap }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: screen.conc.pendingDC > 0 ? "получен урон — спасбросок ТЕЛ, СЛ " + screen.conc.pendingDC
                                                                    : "спасбросок ТЕЛ при уроне — СЛ 10 или ½ урона"
                                    font.family: Theme.ui
                                    font.pixelSize: Theme.fs12
                                    color: screen.conc.pendingDC > 0 ? Theme.danger : Theme.muted
                                }
                            }
                            KButton { visible: !(screen.conc.pendingDC > 0); text: "Сбросить"; size: "sm"; onClicked: vm.dropConcentration() }
                            KButton { visible: screen.conc.pendingDC > 0; text: "Бросить"; iconName: "ra-perspective-dice-six"; variant: "danger"; size: "sm"; onClicked: vm.rollConcentration() }
                        }
                    }

                    // 5. Dropped concentration.
                    Card {
                        visible: screen.conc.droppedShown === true
                        Layout.fillWidth: true
                        padding: "sm"
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { text: "Концентрация снята"; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs15; color: Theme.text }
                                Text { textFormat: Text.PlainText; text: screen.conc.droppedSpell + " — " + screen.conc.droppedReason; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted; Layout.fillWidth: true; wrapMode: Text.WordWrap }
                            }
                            KButton { text: "Вернуть"; size: "sm"; onClicked: vm.restoreConcentration() }
                        }
                    }

                    // 6. Battle tracker.
                    BattleTracker { card: vm.battle }

                    // 7. Quick-access belt.
                    QuickBeltCard { card: vm.belt }

                    // 8. Vitals and inspiration.
                    Card {
                        Layout.fillWidth: true
                        padding: "sm"
                        Flow {
                            Layout.fillWidth: true
                            spacing: 14
                            Repeater {
                                model: [{ label: "КД", value: vm.vitals.ac, sources: vm.vitals.acSources, prefix: "" },
                                        { label: "Инициатива", value: vm.vitals.initiative, sources: vm.vitals.initiativeSources, prefix: vm.vitals.initiative >= 0 ? "+" : "" }]
                                ColumnLayout {
                                    required property var modelData
                                    spacing: 2
                                    Text { textFormat: Text.PlainText; text: modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                    ValuePill { size: "lg"; value: modelData.value !== undefined ? modelData.value : 0; prefix: modelData.prefix; sources: modelData.sources !== undefined ? modelData.sources : []; label: modelData.label }
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Text { text: "Скорость"; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                Text { textFormat: Text.PlainText; text: vm.vitals.speed + " фт"; font.family: Theme.numbers; font.weight: Font.Bold; font.pixelSize: Theme.fs22; color: Theme.text }
                            }
                            ColumnLayout {
                                spacing: 2
                                Text { text: "БМ"; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                Text { textFormat: Text.PlainText; text: "+" + vm.vitals.proficiency; font.family: Theme.numbers; font.weight: Font.Bold; font.pixelSize: Theme.fs22; color: Theme.text }
                            }
                            T.AbstractButton {
                                id: inspiration
                                implicitWidth: inspCol.implicitWidth + 12
                                implicitHeight: inspCol.implicitHeight + 6
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: "Вдохновение"
                                onClicked: vm.toggleInspiration()
                                Keys.onReturnPressed: vm.toggleInspiration()
                                HoverHandler { id: inspHover }
                                Tip { visible: inspHover.hovered; text: vm.vitals.inspiration ? "Потратить вдохновение" : "Мастер дал вдохновение?" }
                                background: Rectangle { radius: Theme.radiusSm; color: inspiration.hovered ? Theme.hover : "transparent"; border.width: inspiration.visualFocus ? 2 : 0; border.color: Theme.accent }
                                contentItem: Item {}
                                ColumnLayout {
                                    id: inspCol
                                    anchors.centerIn: parent
                                    spacing: 2
                                    Text { text: "Вдохновение"; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                    Text { textFormat: Text.PlainText; text: vm.vitals.inspiration ? "★" : "☆"; font.pixelSize: Theme.fs22; color: vm.vitals.inspiration ? Theme.gold : Theme.faint }
                                }
                            }
                        }
                    }

                    // 9. Attacks.
                    Card {
                        id: attacksCard
                        visible: vm.attacks.count > 0
                        Layout.fillWidth: true
                        title: "Атаки"
                        Column {
                            id: attackList
                            Layout.fillWidth: true
                            spacing: attacksCard.spacing
                            // Rows are at least 1 px wide: a Column skips rows of no width, and a
                            // Column of no height, alone in its card, is never given a width.
                            readonly property real rowWidth: Math.max(1, width)
                            Repeater {
                                model: vm.attacks
                                GridLayout {
                                    id: attackRow
                                    required property string key
                                    required property string name
                                    required property string meta
                                    required property int attack
                                    required property var attackSources
                                    required property string damageText
                                    required property string versatileText
                                    required property bool crit
                                    width: attackList.rowWidth
                                    columns: width < 440 ? 1 : 2
                                    columnSpacing: 8
                                    rowSpacing: 4
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Text { textFormat: Text.PlainText; text: attackRow.name; Layout.fillWidth: true; elide: Text.ElideRight; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs15; color: Theme.text }
                                        Text { textFormat: Text.PlainText; text: attackRow.meta; visible: text !== ""; Layout.fillWidth: true; elide: Text.ElideRight; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                    }
                                    RowLayout {
                                    spacing: 8
                                    T.AbstractButton {
                                        id: attackButton
                                        implicitWidth: atkCol.implicitWidth + 14
                                        implicitHeight: Math.max(Theme.controlSm, atkCol.implicitHeight + 6)
                                        focusPolicy: Qt.StrongFocus
                                        Accessible.role: Accessible.Button
                                        Accessible.name: "атака " + attackRow.name
                                        onClicked: vm.rollAttack(attackRow.key)
                                        Keys.onReturnPressed: vm.rollAttack(attackRow.key)
                                        HoverHandler { id: atkHover }
                                        Tip { visible: atkHover.hovered; text: "Бросок атаки: " + attackRow.name }
                                        background: Rectangle { radius: Theme.radiusSm; color: attackButton.hovered ? Theme.hover : Theme.sunken; border.width: attackButton.visualFocus ? 2 : 0; border.color: Theme.accent }
                                        contentItem: Item {}
                                        RowLayout {
                                            id: atkCol
                                            anchors.centerIn: parent
                                            spacing: 4
                                            Text { text: "атака"; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                            ValuePill { size: "sm"; value: attackRow.attack; prefix: attackRow.attack >= 0 ? "+" : ""; sources: attackRow.attackSources; label: "Атака: " + attackRow.name }
                                        }
                                    }
                                    KButton {
                                        text: (attackRow.crit ? "✷ " : "") + attackRow.damageText
                                        tone: attackRow.crit ? Theme.gold : Theme.danger
                                        variant: attackRow.crit ? "primary" : "secondary"
                                        size: "sm"
                                        Accessible.name: "урон " + attackRow.name
                                        onClicked: vm.rollDamage(attackRow.key, false)
                                    }
                                    KButton {
                                        visible: attackRow.versatileText !== ""
                                        text: (attackRow.crit ? "✷ " : "") + attackRow.versatileText + " 2 руки"
                                        tone: attackRow.crit ? Theme.gold : Theme.danger
                                        variant: attackRow.crit ? "primary" : "secondary"
                                        size: "sm"
                                        Accessible.name: "урон двумя руками " + attackRow.name
                                        onClicked: vm.rollDamage(attackRow.key, true)
                                    }
                                    }
                                }
                            }
                        }
                    }

                    // 10. Situational chips.
                    Card {
                        visible: vm.chips.count > 0
                        Layout.fillWidth: true
                        padding: "sm"
                        Accessible.name: "ситуативные эффекты черт"
                        Text { text: "Ситуативно · нажмите, когда применимо"; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: vm.chips
                                KButton {
                                    required property string key
                                    required property string label
                                    required property string when
                                    required property bool on
                                    size: "sm"
                                    variant: on ? "primary" : "secondary"
                                    text: label + (when !== "" ? " · " + when : "")
                                    Accessible.name: label
                                    Accessible.checkable: true
                                    Accessible.checked: on
                                    onClicked: vm.toggleChip(key)
                                }
                            }
                        }
                    }

                    // 11. Ability tiles.
                    Grid {
                        id: abilityGrid
                        Layout.fillWidth: true
                        columns: left.width < 480 ? 3 : 6
                        columnSpacing: 8
                        rowSpacing: 8
                        readonly property var widths: screen.gridColumns(width, columnSpacing, Array(columns).fill(0), Array(columns).fill(64))
                        Repeater {
                            model: vm.abilities
                            T.AbstractButton {
                                id: tileButton
                                required property string ability
                                required property string fullName
                                required property int score
                                required property bool proficientSave
                                required property int index
                                width: abilityGrid.widths[index % abilityGrid.columns]
                                implicitHeight: tile.implicitHeight
                                implicitWidth: tile.implicitWidth
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: "Проверка " + fullName
                                onClicked: vm.rollAbility(ability)
                                Keys.onReturnPressed: vm.rollAbility(ability)
                                HoverHandler { id: tileHover }
                                Tip { visible: tileHover.hovered; text: "Проверка " + tileButton.fullName }
                                background: Rectangle { radius: Theme.radius; color: "transparent"; border.width: tileButton.visualFocus ? 2 : 0; border.color: Theme.accent }
                                contentItem: Item {}
                                AbilityTile { id: tile; anchors.fill: parent; ability: tileButton.ability; score: tileButton.score; proficientSave: tileButton.proficientSave }
                            }
                        }
                    }

                    // 12. Conditions.
                    ConditionsPanel { card: vm.conditions }

                    // 13. Effects on the hero's rolls.
                    Card {
                        id: effectsCard
                        visible: vm.effectsNote.attacked !== "" || (vm.effectsNote.notes !== undefined && vm.effectsNote.notes.length > 0)
                        Layout.fillWidth: true
                        padding: "sm"
                        Text {
                            textFormat: Text.PlainText
                            visible: vm.effectsNote.attacked !== ""
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: "Атаки по вам: " + vm.effectsNote.attacked
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs13
                            color: Theme.text
                        }
                        Column {
                            id: noteList
                            Layout.fillWidth: true
                            spacing: effectsCard.spacing
                            // Rows are at least 1 px wide: a Column skips rows of no width, and a
                            // Column of no height, alone in its card, is never given a width.
                            readonly property real rowWidth: Math.max(1, width)
                            visible: noteRepeater.count > 0
                            Repeater {
                                id: noteRepeater
                                model: vm.effectsNote.notes !== undefined ? vm.effectsNote.notes : []
                                Text {
                                    textFormat: Text.PlainText
                                    required property string modelData
                                    width: noteList.rowWidth
                                    wrapMode: Text.WordWrap
                                    text: modelData
                                    font.family: Theme.ui
                                    font.pixelSize: Theme.fs13
                                    color: Theme.muted
                                }
                            }
                        }
                    }

                    // 14. Resources and rests.
                    Card {
                        id: resourcesCard
                        // Shown for every hero: a hero without slots or resources still rests.
                        Layout.fillWidth: true
                        title: vm.resources.count > 0 ? "Ресурсы" : "Отдых"
                        trailing: RowLayout {
                            spacing: 6
                            KButton {
                                visible: vm.usedUndo.shown === true
                                size: "sm"
                                variant: "ghost"
                                text: "↶"
                                Accessible.name: "вернуть последнее изменение: " + vm.usedUndo.label
                                onClicked: vm.undoUsed()
                            }
                            KButton { size: "sm"; text: "Короткий отдых"; onClicked: vm.shortRest() }
                            KButton { size: "sm"; text: "Длинный"; onClicked: vm.longRest() }
                        }
                        Text {
                            visible: vm.resources.count === 0
                            Layout.fillWidth: true
                            text: "Ячеек и ресурсов нет. На коротком отдыхе тратьте кости хитов (в карточке хитов); долгий отдых вернёт все хиты и половину костей."
                            wrapMode: Text.WordWrap
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs13
                            color: Theme.muted
                        }
                        Column {
                            id: resourceList
                            visible: vm.resources.count > 0
                            Layout.fillWidth: true
                            spacing: resourcesCard.spacing
                            // Rows are at least 1 px wide: a Column skips rows of no width, and a
                            // Column of no height, alone in its card, is never given a width.
                            readonly property real rowWidth: Math.max(1, width)
                            Repeater {
                                model: vm.resources
                                Loader {
                                    id: resLoader
                                    required property string key
                                    required property string label
                                    required property string sublabel
                                    required property string pipName
                                    required property int total
                                    required property int used
                                    required property string variant
                                    required property bool pool
                                    required property bool unlimited
                                    width: resourceList.rowWidth
                                    sourceComponent: unlimited ? unlimitedRow : pool ? poolRow : pipsRow
                                    Component {
                                        id: unlimitedRow
                                        RowLayout {
                                            spacing: 8
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 0
                                                Text { textFormat: Text.PlainText; text: resLoader.label; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs13; color: Theme.text }
                                                Text { textFormat: Text.PlainText; text: resLoader.sublabel; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                            }
                                            Text { textFormat: Text.PlainText; text: "без ограничений"; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs13; color: Theme.positive }
                                        }
                                    }
                                    Component {
                                        id: pipsRow
                                        ResourceTracker {
                                            label: resLoader.label
                                            sublabel: resLoader.sublabel
                                            pipName: resLoader.pipName
                                            total: resLoader.total
                                            used: resLoader.used
                                            variant: resLoader.variant === "pact" ? "slot" : "charge"
                                            tone: resLoader.variant === "pact" ? Theme.gold : resLoader.variant === "charge" ? Theme.positive : Theme.accent
                                            onChanged: n => vm.setUsed(resLoader.key, n)
                                        }
                                    }
                                    Component {
                                        id: poolRow
                                        RowLayout {
                                            spacing: 8
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 0
                                                Text { textFormat: Text.PlainText; text: resLoader.label; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs13; color: Theme.text }
                                                Text { textFormat: Text.PlainText; text: resLoader.sublabel; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                            }
                                            KButton { size: "sm"; text: "−"; Accessible.name: "потратить"; enabled: resLoader.used < resLoader.total; onClicked: vm.setUsed(resLoader.key, resLoader.used + 1) }
                                            Text { textFormat: Text.PlainText; text: (resLoader.total - resLoader.used) + "/" + resLoader.total; font.family: Theme.numbers; font.weight: Font.Bold; font.pixelSize: Theme.fs17; color: Theme.text }
                                            KButton { size: "sm"; text: "+"; Accessible.name: "вернуть"; enabled: resLoader.used > 0; onClicked: vm.setUsed(resLoader.key, resLoader.used - 1) }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    id: right
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    spacing: Theme.gap

                    // 15. Sources switch.
                    RowLayout {
                        Layout.fillWidth: true
                        ToggleSwitch {
                            label: "Источники бонусов"
                            checked: vm.sourcesOn
                            onToggledTo: on => vm.sourcesOn = on
                        }
                        Text { Layout.fillWidth: true; text: "каждое число раскрывается в сумму"; wrapMode: Text.WordWrap; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                    }

                    // 16. Saving throws.
                    Card {
                        Layout.fillWidth: true
                        title: "Спасброски"
                        Grid {
                            id: saveGrid
                            Layout.fillWidth: true
                            columns: 2
                            columnSpacing: 12
                            rowSpacing: 2
                            readonly property var widths: screen.gridColumns(width, columnSpacing, [0, 0], [0, 0])
                            Repeater {
                                model: vm.saves
                                T.AbstractButton {
                                    id: saveRow
                                    required property string ability
                                    required property string name
                                    required property int value
                                    required property var sources
                                    required property bool proficient
                                    required property int index
                                    width: saveGrid.widths[index % 2]
                                    implicitHeight: Math.max(Theme.controlSm, saveLine.implicitHeight)
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "Бросок спасброска " + name
                                    onClicked: vm.rollSave(ability)
                                    Keys.onReturnPressed: vm.rollSave(ability)
                                    HoverHandler { id: saveHover }
                                    Tip { visible: saveHover.hovered; text: "Бросок спасброска " + saveRow.name }
                                    background: Rectangle { radius: Theme.radiusXs; color: saveRow.hovered ? Theme.hover : "transparent"; border.width: saveRow.visualFocus ? 2 : 0; border.color: Theme.accent }
                                    contentItem: Item {}
                                    RowLayout {
                                        id: saveLine
                                        anchors.fill: parent
                                        anchors.leftMargin: 4
                                        anchors.rightMargin: 4
                                        spacing: 6
                                        Rectangle { width: 8; height: 8; radius: 4; color: saveRow.proficient ? Theme.accent : "transparent"; border.width: 1; border.color: saveRow.proficient ? Theme.accent : Theme.hairlineStrong }
                                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: saveRow.name; elide: Text.ElideRight; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.text }
                                        ValuePill { size: "sm"; value: saveRow.value; prefix: saveRow.value >= 0 ? "+" : ""; sources: saveRow.sources; label: "Спасбросок: " + saveRow.name }
                                    }
                                }
                            }
                        }
                    }

                    // 17. Skills.
                    Card {
                        Layout.fillWidth: true
                        title: "Навыки"
                        Grid {
                            id: skillGrid
                            Layout.fillWidth: true
                            // Two columns where every name fits whole, else one.
                            readonly property real widest: {
                                let w = 0
                                for (let i = 0; i < skillRepeater.count; ++i) {
                                    const row = skillRepeater.itemAt(i)
                                    if (row) w = Math.max(w, row.implicitWidth)
                                }
                                return Math.ceil(w)
                            }
                            columns: width >= 2 * widest + columnSpacing ? 2 : 1
                            columnSpacing: 12
                            rowSpacing: 0
                            // A row shrinks down to its name (the second child); the
                            // widest row of a column sets what the column prefers.
                            readonly property var widths: {
                                if (columns === 1) return [width, width]
                                const mins = [0, 0]
                                const prefs = [0, 0]
                                for (let i = 0; i < skillRepeater.count; ++i) {
                                    const row = skillRepeater.itemAt(i)
                                    if (!row) continue
                                    mins[i % 2] = Math.max(mins[i % 2], row.implicitWidth - row.children[1].implicitWidth)
                                    prefs[i % 2] = Math.max(prefs[i % 2], row.implicitWidth)
                                }
                                return screen.gridColumns(width, columnSpacing, mins, prefs)
                            }
                            Repeater {
                                id: skillRepeater
                                model: vm.skills
                                SkillRow {
                                    required property var model
                                    required property int index
                                    width: skillGrid.widths[index % 2]
                                    name: model.skillName
                                    abilityLabel: model.abilityLabel
                                    modifier: model.value
                                    proficiency: model.proficiency
                                    actionable: true
                                    onValueActivated: vm.rollSkill(model.skill)
                                }
                            }
                        }
                    }

                    // 18. Passive scores.
                    Card {
                        id: passivesCard
                        Layout.fillWidth: true
                        padding: "sm"
                        Column {
                            id: passiveList
                            Layout.fillWidth: true
                            spacing: passivesCard.spacing
                            // Rows are at least 1 px wide: a Column skips rows of no width, and a
                            // Column of no height, alone in its card, is never given a width.
                            readonly property real rowWidth: Math.max(1, width)
                            Repeater {
                                model: [{ label: "Пассивная Внимательность", key: "perception" },
                                        { label: "Пассивный Анализ", key: "investigation" },
                                        { label: "Пассивная Проницательность", key: "insight" }]
                                RowLayout {
                                    required property var modelData
                                    width: passiveList.rowWidth
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.text }
                                    ValuePill {
                                        size: "sm"
                                        value: vm.passives[modelData.key] !== undefined ? vm.passives[modelData.key].value : 0
                                        sources: vm.passives[modelData.key] !== undefined ? vm.passives[modelData.key].sources : []
                                        label: modelData.label
                                    }
                                }
                            }
                        }
                    }

                    // 19. What the hero can do.
                    ColumnLayout {
                        id: actionsBlock
                        visible: vm.actions.count > 0
                        Layout.fillWidth: true
                        spacing: Theme.gapSm
                        Text { text: "Что я могу сделать"; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs28; color: Theme.text }
                        Column {
                            id: actionList
                            Layout.fillWidth: true
                            spacing: actionsBlock.spacing
                            Repeater {
                                model: vm.actions
                                Loader {
                                    id: actionLoader
                                    required property var model
                                    width: actionList.width
                                    sourceComponent: model.type === "header" ? headerRow : model.type === "spell" ? spellRow : featureRow
                                    Component {
                                        id: headerRow
                                        Text { textFormat: Text.PlainText; text: actionLoader.model.name; topPadding: 6; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs13; font.capitalization: Font.AllUppercase; color: Theme.muted }
                                    }
                                    Component {
                                        id: spellRow
                                        SpellCard {
                                            name: actionLoader.model.name
                                            level: actionLoader.model.level
                                            school: actionLoader.model.school
                                            status: "known"
                                            actionType: actionLoader.model.actionType
                                            concentration: actionLoader.model.concentration
                                            ritual: actionLoader.model.ritual
                                            stats: actionLoader.model.stats
                                            canRoll: true
                                            canOpen: true
                                            details: actionLoader.model.details
                                            tags: actionLoader.model.tags
                                            source: actionLoader.model.source
                                            spellText: actionLoader.model.text
                                            excludeId: actionLoader.model.spellId
                                            compact: screen.tableDensity
                                            onOpened: vm.openSpell(actionLoader.model.spellId)
                                            onRollStat: (label, value) => vm.rollSpellStat(actionLoader.model.name, label, value)
                                        }
                                    }
                                    Component {
                                        id: featureRow
                                        T.AbstractButton {
                                            id: feature
                                            readonly property bool expanded: !screen.tableDensity || actionLoader.model.open
                                            implicitHeight: featureCol.implicitHeight + 20
                                            focusPolicy: screen.tableDensity ? Qt.StrongFocus : Qt.NoFocus
                                            Accessible.role: Accessible.Button
                                            Accessible.name: actionLoader.model.name
                                            onClicked: if (screen.tableDensity) vm.toggleFeature(actionLoader.model.key)
                                            Keys.onReturnPressed: if (screen.tableDensity) vm.toggleFeature(actionLoader.model.key)
                                            background: Rectangle { radius: Theme.radius; color: Theme.raised; border.width: feature.visualFocus ? 2 : 1; border.color: feature.visualFocus ? Theme.accent : Theme.hairline }
                                            contentItem: Item {}
                                            ColumnLayout {
                                                id: featureCol
                                                anchors.left: parent.left
                                                anchors.right: parent.right
                                                anchors.top: parent.top
                                                anchors.margins: 10
                                                spacing: 4
                                                RowLayout {
                                                    Layout.fillWidth: true
                                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: actionLoader.model.name; wrapMode: Text.WordWrap; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs15; color: Theme.text }
                                                    Text { textFormat: Text.PlainText; visible: screen.tableDensity; text: feature.expanded ? "⌄" : "›"; font.pixelSize: Theme.fs17; color: Theme.muted }
                                                }
                                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: actionLoader.model.line; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                                RefTextView {
                                                    visible: feature.expanded && actionLoader.model.text !== ""
                                                    Layout.fillWidth: true
                                                    ruleText: feature.expanded ? actionLoader.model.text : ""
                                                    rollLabel: actionLoader.model.name
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // 20. The spell detail over the sheet.
    SpellDetailOverlay {
        spellId: vm.openedSpell
        heroId: App.session.heroId
        status: "known"
        onClosed: vm.closeSpell()
    }
}
