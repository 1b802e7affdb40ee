import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Герой": the hero's build between fights. Header with the level button, the
// colour row, what the next levels bring, pact boon and invocations, feats, class
// features with the subclass choice, race traits and item properties, the
// background with its gear and personality, and the defences.
Item {
    id: screen
    HeroViewModel { id: vm; heroId: App.session.heroId }
    property bool levelOpen: false
    Connections {
        target: vm
        function onHeroIdChanged() { screen.levelOpen = false }
    }

    component Note: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        color: Theme.muted
    }
    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs15
        color: Theme.text
    }
    component Caption: Text {
        Layout.fillWidth: true
        Layout.topMargin: 4
        textFormat: Text.PlainText
        font.family: Theme.ui
        font.pixelSize: Theme.fs12
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        color: Theme.muted
    }
    // A feature that opens to its text on a click on its name.
    component Entry: ColumnLayout {
        id: entry
        property string name: ""
        property string body: ""
        property int level: 0
        property bool open: false
        spacing: 4
        T.AbstractButton {
            id: head
            Layout.fillWidth: true
            implicitHeight: Math.max(Theme.controlSm, headRow.implicitHeight + 8)
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: entry.name
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: entry.open = !entry.open
            background: Rectangle {
                radius: Theme.radiusXs
                color: head.hovered ? Theme.hover : "transparent"
                border.width: head.visualFocus ? 2 : 0
                border.color: Theme.accent
            }
            contentItem: Item {}
            RowLayout {
                id: headRow
                anchors.fill: parent
                anchors.leftMargin: 4
                spacing: 8
                Rectangle {
                    visible: entry.level > 0
                    implicitWidth: Math.max(26, levelText.implicitWidth + 10)
                    implicitHeight: 22
                    radius: 11
                    color: Theme.tint(Theme.accent)
                    Text { id: levelText; anchors.centerIn: parent; text: String(entry.level); textFormat: Text.PlainText; font.family: Theme.numbers; font.pixelSize: Theme.fs12; color: Theme.accent }
                    HoverHandler { id: levelHover }
                    Tip { visible: levelHover.hovered; text: entry.level + " уровень" }
                }
                Text {
                    Layout.fillWidth: true
                    text: entry.name
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    font.weight: Font.DemiBold
                    color: Theme.text
                }
                Text { text: "›"; textFormat: Text.PlainText; font.family: Theme.ui; font.pixelSize: Theme.fs17; color: Theme.muted; rotation: entry.open ? 90 : 0 }
            }
        }
        RefTextView {
            visible: entry.open && entry.body !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 4
            ruleText: entry.body
            rollLabel: entry.name
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: page.implicitHeight + 140
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: page
            visible: vm.hasHero
            width: Math.min(Theme.contentMax, screen.width - 32)
            x: Math.round((screen.width - width) / 2)
            y: 16
            spacing: Theme.gap

            // 1. Header.
            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Crest {
                    icon: vm.header.icon !== undefined ? vm.header.icon : "ra-player"
                    colorKey: vm.header.colorKey !== undefined ? vm.header.colorKey : "sapphire"
                    size: 56
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: vm.header.name !== undefined ? vm.header.name : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.display
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.fs28
                        color: Theme.text
                        Accessible.role: Accessible.Heading
                    }
                    Note { text: vm.header.line !== undefined ? vm.header.line : "" }
                }
                KButton {
                    id: levelButton
                    variant: "primary"
                    iconName: "ra-plus"
                    text: "Уровень " + (vm.header.level !== undefined ? vm.header.level : 0)
                    enabled: vm.canLevelUp
                    onClicked: screen.levelOpen = true
                    HoverHandler { id: levelHover }
                    Tip { visible: levelHover.hovered; text: vm.levelTip }
                }
            }

            // 2. Colour.
            Card {
                Layout.fillWidth: true
                title: "Цвет героя"
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: vm.palette
                        T.AbstractButton {
                            id: dot
                            required property string key
                            required property string label
                            required property bool selected
                            implicitWidth: 32
                            implicitHeight: 32
                            hoverEnabled: true
                            focusPolicy: Qt.StrongFocus
                            checkable: false
                            Accessible.role: Accessible.Button
                            Accessible.name: label
                            Accessible.checked: selected
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            onClicked: vm.setColor(key)
                            background: Rectangle {
                                radius: 16
                                color: Theme.heroColor(dot.key)
                                border.width: dot.selected || dot.visualFocus ? 3 : 0
                                border.color: dot.visualFocus ? Theme.accent : Theme.text
                            }
                            contentItem: Item {}
                            Icon { anchors.centerIn: parent; visible: dot.selected; name: "ra-check"; size: Theme.iconSm; color: Theme.textOnAccent }
                            Tip { visible: dot.hovered; text: dot.label }
                        }
                    }
                    KButton {
                        size: "sm"
                        variant: vm.autoColor ? "primary" : "secondary"
                        text: "Авто"
                        Accessible.checked: vm.autoColor
                        onClicked: vm.setColor("")
                    }
                }
            }

            // 3. What the next levels bring.
            Card {
                visible: vm.upcoming.count > 0
                Layout.fillWidth: true
                title: "Что дальше"
                trailing: [ Note { Layout.fillWidth: false; text: "ближайшие уровни" } ]
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    Repeater {
                        model: vm.upcoming
                        ColumnLayout {
                            id: upRow
                            required property string caption
                            required property var features
                            width: parent.width
                            spacing: 2
                            Caption { text: upRow.caption }
                            Column {
                                Layout.fillWidth: true
                                spacing: 2
                                visible: upFeatures.count > 0
                                Repeater {
                                    id: upFeatures
                                    model: upRow.features
                                    Entry {
                                        required property var modelData
                                        width: parent.width
                                        name: modelData.name
                                        body: modelData.text
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // 4. Pact boon.
            Card {
                visible: vm.pact.shown === true
                Layout.fillWidth: true
                title: "Дар договора"
                trailing: [ Note { Layout.fillWidth: false; visible: text !== ""; text: vm.pact.caption !== undefined ? vm.pact.caption : "" } ]
                Note { visible: text !== ""; text: vm.pact.note !== undefined ? vm.pact.note : "" }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: pactBoons.count > 0
                    Repeater {
                        id: pactBoons
                        model: vm.pactRows
                        RowLayout {
                            id: boonRow
                            required property string boonId
                            required property string name
                            required property string iconName
                            required property string text
                            required property bool chosen
                            width: parent.width
                            spacing: 10
                            Icon { Layout.alignment: Qt.AlignTop; name: boonRow.iconName; size: Theme.iconMd; color: boonRow.chosen ? Theme.accent : Theme.muted }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Line { text: boonRow.name; font.weight: Font.DemiBold }
                                RefTextView { Layout.fillWidth: true; ruleText: boonRow.text; rollLabel: boonRow.name; font.pixelSize: Theme.fs13 }
                            }
                            KButton {
                                Layout.alignment: Qt.AlignTop
                                size: "sm"
                                variant: boonRow.chosen ? "primary" : "secondary"
                                text: boonRow.chosen ? "Выбрано" : "Выбрать"
                                Accessible.name: text + ": " + boonRow.name
                                enabled: vm.pact.open === true
                                onClicked: vm.togglePactBoon(boonRow.boonId)
                            }
                        }
                    }
                }
            }

            // 5. Invocations.
            Card {
                visible: vm.invocations.shown === true
                Layout.fillWidth: true
                title: "Воззвания"
                trailing: [ Note { Layout.fillWidth: false; text: vm.invocations.caption !== undefined ? vm.invocations.caption : "" } ]
                Note {
                    visible: text !== ""
                    text: vm.invocations.limitNote !== undefined ? vm.invocations.limitNote : ""
                    color: Theme.gold
                }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: invocationList.count > 0
                    Repeater {
                        id: invocationList
                        model: vm.invocationRows
                        RowLayout {
                            id: invRow
                            required property string invId
                            required property string name
                            required property string text
                            required property string status
                            required property string unmet
                            required property string pact
                            width: parent.width
                            spacing: 10
                            opacity: status === "locked" ? 0.7 : 1
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Line { text: invRow.name; font.weight: Font.DemiBold }
                                RefTextView { Layout.fillWidth: true; ruleText: invRow.text; excludeId: invRow.invId; rollLabel: invRow.name; font.pixelSize: Theme.fs13 }
                                RowLayout {
                                    visible: invRow.unmet !== ""
                                    spacing: 4
                                    Icon { name: "ra-padlock"; size: Theme.iconSm; color: Theme.muted }
                                    Note { text: invRow.unmet }
                                }
                                Note { visible: invRow.unmet === "" && invRow.pact !== ""; text: invRow.pact; color: Theme.accent }
                            }
                            KButton {
                                Layout.alignment: Qt.AlignTop
                                visible: invRow.status !== "locked"
                                size: "sm"
                                variant: invRow.status === "known" ? "secondary" : "primary"
                                text: invRow.status === "known" ? "Убрать" : "Изучить"
                                Accessible.name: text + ": " + invRow.name
                                enabled: invRow.status === "known" || vm.invocations.atLimit !== true
                                onClicked: vm.toggleInvocation(invRow.invId)
                            }
                            StatusBadge {
                                Layout.alignment: Qt.AlignTop
                                visible: invRow.status === "locked"
                                status: "locked"
                                label: "Закрыто"
                            }
                        }
                    }
                }
            }

            // 4c. What the hero is proficient in besides saves and skills, and its languages.
            Card {
                visible: vm.proficiencies.armor !== "" || vm.proficiencies.weapons !== "" || vm.proficiencies.tools !== "" || vm.proficiencies.languages !== ""
                Layout.fillWidth: true
                title: "Владения и языки"
                Line { visible: text !== ""; text: vm.proficiencies.armor !== "" ? "Доспехи: " + vm.proficiencies.armor : ""; font.pixelSize: Theme.fs13 }
                Line { visible: text !== ""; text: vm.proficiencies.weapons !== "" ? "Оружие: " + vm.proficiencies.weapons : ""; font.pixelSize: Theme.fs13 }
                Line { visible: text !== ""; text: vm.proficiencies.tools !== "" ? "Инструменты: " + vm.proficiencies.tools : ""; font.pixelSize: Theme.fs13 }
                Line { visible: text !== ""; text: vm.proficiencies.languages !== "" ? "Языки: " + vm.proficiencies.languages : ""; font.pixelSize: Theme.fs13 }
            }

            // 5. The race traits' picks (a stored hero may not have made them yet).
            Card {
                visible: vm.racePicks.length > 0
                Layout.fillWidth: true
                title: "Выбор расы"
                Note { visible: text !== ""; text: vm.racePicksOpen; color: Theme.gold }
                RacePicks {
                    Layout.fillWidth: true
                    rows: vm.racePicks
                    onToggled: (traitId, kind, value) => vm.toggleRacePick(traitId, kind, value)
                }
            }

            Card {
                visible: vm.classTools.length > 0
                Layout.fillWidth: true
                title: "Инструменты класса"
                RacePicks {
                    Layout.fillWidth: true
                    rows: vm.classTools
                    onToggled: (classId, kind, value) => vm.toggleClassTool(value)
                }
            }

            // 5a. Ability score improvements, one row per improvement level reached.
            Card {
                visible: vm.improvements.length > 0
                Layout.fillWidth: true
                title: "Увеличение характеристик"
                Note { text: "Уровни: " + vm.improvementCaption + ". На каждом — +2 к одной, +1 к двум характеристикам (не выше 20) или черта." }
                GrowthChoices { Layout.fillWidth: true; kind: "improvements"; rows: vm.improvements; actions: vm }
            }

            // 6. Feats.
            Card {
                visible: vm.feats.shown === true
                Layout.fillWidth: true
                title: "Черты"
                trailing: [ Note { Layout.fillWidth: false; text: vm.feats.caption !== undefined ? vm.feats.caption : "" } ]
                Note { visible: text !== ""; text: vm.feats.emptyNote !== undefined ? vm.feats.emptyNote : "" }
                RowLayout {
                    visible: vm.feats.orphanNote !== undefined && vm.feats.orphanNote !== ""
                    Layout.fillWidth: true
                    Note { text: vm.feats.orphanNote !== undefined ? vm.feats.orphanNote : ""; color: Theme.danger }
                    KButton { size: "sm"; variant: "danger"; text: "Убрать"; Accessible.name: "Убрать удалённые черты"; onClicked: vm.removeOrphanFeats() }
                }
                Note { visible: text !== ""; text: vm.feats.overNote !== undefined ? vm.feats.overNote : ""; color: Theme.gold }
                KTextField {
                    visible: vm.feats.open === true && vm.feats.searchable === true
                    Layout.fillWidth: true
                    accessibleName: "Поиск черты…"
                    placeholder: "Поиск черты…"; leadingIcon: "ra-muscle-up"
                    onTextChanged: vm.setFeatQuery(text)
                }
                Note { visible: vm.feats.nothing === true; text: "Ничего не найдено." }
                FeatList { Layout.fillWidth: true; rows: vm.featRows; actions: vm }
                KButton {
                    size: "sm"
                    variant: "ghost"
                    text: vm.feats.open === true ? "Скрыть список" : "Добавить черту"
                    onClicked: vm.setFeatsOpen(vm.feats.open !== true)
                }
                Note { visible: vm.feats.open === true; text: "Свои черты создаются в Конструкторе. В SRD есть только «Борец»." }
            }

            // 6a. Fighting styles, one select per style the classes give.
            Card {
                visible: vm.fightingStyles.length > 0
                Layout.fillWidth: true
                title: "Боевой стиль"
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    Repeater {
                        model: vm.fightingStyles
                        ColumnLayout {
                            id: styleSlot
                            required property var modelData
                            width: parent.width
                            spacing: 4
                            Note { text: styleSlot.modelData.label }
                            KSelect {
                                Layout.fillWidth: true
                                accessibleName: styleSlot.modelData.label
                                options: styleSlot.modelData.options
                                value: styleSlot.modelData.picked
                                onPicked: v => vm.setFightingStyle(styleSlot.modelData.slot, v)
                            }
                            Line { visible: text !== ""; text: styleSlot.modelData.text; font.pixelSize: Theme.fs13 }
                        }
                    }
                }
            }

            // 6a'. Expertise picks and the skills of later classes.
            Card {
                visible: vm.expertise.length > 0
                Layout.fillWidth: true
                title: "Компетентность"
                Note { text: "Бонус мастерства удваивается для выбранных навыков, которыми вы владеете." }
                GrowthChoices { Layout.fillWidth: true; kind: "expertise"; rows: vm.expertise; actions: vm }
            }
            Card {
                visible: vm.multiclassSkills.length > 0
                Layout.fillWidth: true
                title: "Навыки мультикласса"
                GrowthChoices { Layout.fillWidth: true; kind: "skills"; rows: vm.multiclassSkills; actions: vm }
            }

            // 6b. Class features with alternatives (the druid's land), one select each.
            Card {
                visible: vm.featureOptions.length > 0
                Layout.fillWidth: true
                title: "Выбор умений"
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    Repeater {
                        model: vm.featureOptions
                        ColumnLayout {
                            id: optionSlot
                            required property var modelData
                            width: parent.width
                            spacing: 4
                            Note { text: optionSlot.modelData.label }
                            KSelect {
                                Layout.fillWidth: true
                                accessibleName: optionSlot.modelData.label
                                options: optionSlot.modelData.options
                                value: optionSlot.modelData.picked
                                onPicked: v => vm.setFeatureOption(optionSlot.modelData.featureId, v)
                            }
                        }
                    }
                }
            }

            // 7. Features of the classes, the race and the worn items.
            Card {
                visible: vm.featureGroups.count > 0
                Layout.fillWidth: true
                title: "Способности и черты"
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    Repeater {
                        model: vm.featureGroups
                        ColumnLayout {
                            id: group
                            required property string groupKey
                            required property string title
                            required property bool subclassOffered
                            required property var subclassOptions
                            required property string subclassChosen
                            required property string classId
                            required property var features
                            width: parent.width
                            spacing: 4
                            Caption { text: group.title }
                            RowLayout {
                                visible: group.subclassOffered
                                Layout.fillWidth: true
                                spacing: 8
                                Line { Layout.fillWidth: false; text: "Архетип"; font.pixelSize: Theme.fs13 }
                                KSelect {
                                    Layout.fillWidth: true
                                    accessibleName: "Архетип: " + group.title
                                    placeholder: "— выберите архетип —"
                                    options: group.subclassOptions
                                    value: group.subclassChosen
                                    onPicked: v => vm.setSubclass(group.classId, v)
                                }
                            }
                            Column {
                                Layout.fillWidth: true
                                spacing: 4
                                visible: groupFeatures.count > 0
                                Repeater {
                                    id: groupFeatures
                                    model: group.features
                                    Entry {
                                        required property var modelData
                                        width: parent.width
                                        name: modelData.name
                                        body: modelData.text
                                        level: modelData.level
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // 8. Background.
            Card {
                visible: vm.background.shown === true
                Layout.fillWidth: true
                title: "Предыстория"
                Line { text: vm.background.title !== undefined ? vm.background.title : ""; font.weight: Font.DemiBold }
                RefTextView {
                    Layout.fillWidth: true
                    ruleText: vm.background.featureText !== undefined ? vm.background.featureText : ""
                    font.pixelSize: Theme.fs13
                }
                // Label and value rows of a two-column table: every row is given the
                // widest label and the widest value as preferred widths, so all rows
                // split the width alike and the values line up.
                Column {
                    id: bgDefs
                    readonly property real labelWidth: widest("labelWidth")
                    readonly property real valueWidth: widest("valueWidth")
                    function widest(key) {
                        let w = 0
                        for (let i = 0; i < children.length; ++i)
                            if (children[i][key] !== undefined) w = Math.max(w, children[i][key])
                        return w
                    }
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: vm.background.defs !== undefined ? vm.background.defs : []
                        RowLayout {
                            id: bgDefRow
                            required property var modelData
                            readonly property real labelWidth: defLabel.implicitWidth
                            readonly property real valueWidth: defValue.implicitWidth
                            width: parent.width
                            spacing: 12
                            Text {
                                id: defLabel
                                Layout.preferredWidth: bgDefs.labelWidth
                                Layout.alignment: Qt.AlignTop
                                text: bgDefRow.modelData.label
                                textFormat: Text.PlainText
                                font.family: Theme.ui
                                font.pixelSize: Theme.fs13
                                color: Theme.muted
                            }
                            Text {
                                id: defValue
                                Layout.preferredWidth: bgDefs.valueWidth
                                Layout.fillWidth: true
                                text: bgDefRow.modelData.value
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.family: Theme.ui
                                font.pixelSize: Theme.fs13
                                color: Theme.text
                            }
                        }
                    }
                }
                ColumnLayout {
                    visible: vm.background.gear !== undefined && vm.background.gear.length > 0
                    Layout.fillWidth: true
                    spacing: 4
                    Caption { text: "Снаряжение" }
                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        visible: gearRows.count > 0
                        Repeater {
                            id: gearRows
                            model: vm.background.gear !== undefined ? vm.background.gear : []
                            RowLayout {
                                id: gearRow
                                required property var modelData
                                width: parent.width
                                spacing: 8
                                Line { text: gearRow.modelData.text; font.pixelSize: Theme.fs13; Layout.fillWidth: gearRow.modelData.kind !== "choice" }
                                KSelect {
                                    visible: gearRow.modelData.kind === "choice"
                                    Layout.fillWidth: true
                                    accessibleName: gearRow.modelData.text.replace(/:$/, "")
                                    allowEmpty: false
                                    options: gearRow.modelData.options
                                    value: gearRow.modelData.picked
                                    onPicked: v => vm.pickGear(gearRow.modelData.line, v)
                                }
                            }
                        }
                    }
                    KButton {
                        Layout.fillWidth: true
                        variant: "primary"
                        text: vm.background.grant !== undefined ? vm.background.grant.button : ""
                        enabled: vm.background.grant !== undefined && vm.background.grant.enabled
                        onClicked: vm.grantGear()
                    }
                }
                Note { visible: text !== ""; text: vm.background.note !== undefined ? vm.background.note : "" }
                ColumnLayout {
                    visible: vm.background.tables !== undefined && vm.background.tables.length > 0
                    Layout.fillWidth: true
                    spacing: 4
                    Caption { text: "Персонализация" }
                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        visible: personalityTables.count > 0
                        Repeater {
                            id: personalityTables
                            model: vm.background.tables !== undefined ? vm.background.tables : []
                            ColumnLayout {
                                id: table
                                required property var modelData
                                width: parent.width
                                spacing: 2
                                Note { text: table.modelData.label }
                                KSelect {
                                    Layout.fillWidth: true
                                    accessibleName: table.modelData.label
                                    options: table.modelData.options
                                    value: table.modelData.chosen
                                    onPicked: v => vm.setPersonality(table.modelData.label, v)
                                }
                            }
                        }
                    }
                }
            }

            // 9. Defences.
            Card {
                Layout.fillWidth: true
                title: "Сопротивления и иммунитеты"
                Note { visible: vm.defences.empty === true; text: "Пока нет — появятся от расы и надетых предметов." }
                Column {
                    readonly property var kinds: [
                        { label: "Сопротивление урону", key: "resist", typed: true, level: "resistance" },
                        { label: "Иммунитет к урону", key: "immune", typed: true, level: "immunity" },
                        { label: "Иммунитет к состояниям", key: "conditions", typed: false, level: "" }
                    ]
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: kinds.some(k => vm.defences[k.key] !== undefined && vm.defences[k.key].length > 0)
                    Repeater {
                        model: parent.kinds
                        ColumnLayout {
                            id: defRow
                            required property var modelData
                            readonly property var entries: vm.defences[modelData.key] !== undefined ? vm.defences[modelData.key] : []
                            visible: entries.length > 0
                            width: parent.width
                            spacing: 4
                            Note { text: defRow.modelData.label }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 6
                                Repeater {
                                    model: defRow.entries
                                    Chip {
                                        required property string modelData
                                        text: modelData
                                        typed: defRow.modelData.typed
                                        level: defRow.modelData.level
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // 10. The level-up window.
    LevelUpDialog {
        heroId: vm.heroId
        shown: screen.levelOpen
        onDismissed: screen.levelOpen = false
    }
}
