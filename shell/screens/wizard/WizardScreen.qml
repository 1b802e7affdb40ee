import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Новый герой": five steps over one draft kept by the view-model. The back
// button steps back (and leaves the wizard from the first step); the foot button
// goes on while the step is complete and says why when it is not.
Item {
    id: screen
    WizardViewModel { id: vm }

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
    component Warning: Text {
        Layout.fillWidth: true
        visible: text !== ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        color: Theme.gold
    }
    // "−  value  +" with the accessible names "Уменьшить: {label}" and "Увеличить: {label}".
    component Stepper: RowLayout {
        id: stepper
        property string label: ""
        property int value: 0
        property bool canDown: true
        property bool canUp: true
        signal down()
        signal up()
        spacing: 4
        KButton {
            size: "sm"
            text: "−"
            enabled: stepper.canDown
            Accessible.name: "Уменьшить: " + stepper.label
            onClicked: stepper.down()
        }
        Text {
            Layout.minimumWidth: 30
            horizontalAlignment: Text.AlignHCenter
            text: stepper.value
            textFormat: Text.PlainText
            font.family: Theme.numbers
            font.weight: Font.Bold
            font.pixelSize: Theme.fs17
            color: Theme.text
        }
        KButton {
            size: "sm"
            text: "+"
            enabled: stepper.canUp
            Accessible.name: "Увеличить: " + stepper.label
            onClicked: stepper.up()
        }
    }

    // One option of a starting equipment line: a radio row whose text wraps.
    component OptionRow: T.AbstractButton {
        id: option
        property bool selected: false
        width: parent ? parent.width : implicitWidth
        implicitHeight: Math.max(32, optionText.implicitHeight + 12)
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        background: Rectangle {
            radius: Theme.radiusSm
            color: option.selected ? Theme.accentSoft : option.hovered ? Theme.hover : "transparent"
            border.width: option.visualFocus ? 2 : 1
            border.color: option.visualFocus ? Theme.text : option.selected ? Theme.accent : Theme.hairline
        }
        contentItem: Item {
            Rectangle {
                id: dot
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                radius: 7
                color: "transparent"
                border.width: 2
                border.color: option.selected ? Theme.accent : Theme.muted
                Rectangle {
                    anchors.centerIn: parent
                    width: 6
                    height: 6
                    radius: 3
                    visible: option.selected
                    color: Theme.accent
                }
            }
            Text {
                id: optionText
                anchors.left: dot.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: option.text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                font.weight: option.selected ? Font.DemiBold : Font.Normal
                color: Theme.text
            }
        }
    }

    // Head: back and the heading.
    RowLayout {
        id: head
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8
        KButton {
            variant: "ghost"
            iconOnly: true
            iconName: "ra-return-arrow"
            text: "назад"
            onClicked: vm.back()
        }
        Text {
            Layout.fillWidth: true
            text: "Новый герой"
            textFormat: Text.PlainText
            font.family: Theme.display
            font.weight: Font.DemiBold
            font.pixelSize: Theme.fs28
            color: Theme.text
            Accessible.role: Accessible.Heading
        }
    }

    // The step indicator: number and title; the current and finished ones marked.
    Flow {
        id: steps
        anchors.top: head.bottom
        anchors.topMargin: 8
        x: Math.round((screen.width - width) / 2)
        width: Math.min(Theme.contentMax, screen.width - 32)
        spacing: 6
        Repeater {
            model: vm.stepTitles
            Rectangle {
                id: stepPill
                required property string modelData
                required property int index
                readonly property bool current: index === vm.step
                readonly property bool done: index < vm.step
                implicitWidth: stepRow.implicitWidth + 16
                implicitHeight: 28
                radius: 14
                color: current ? Theme.accent : done ? Theme.accentSoft : Theme.sunken
                Accessible.role: Accessible.StaticText
                Accessible.name: (index + 1) + ". " + modelData + (current ? " — текущий шаг" : done ? " — готово" : "")
                Row {
                    id: stepRow
                    anchors.centerIn: parent
                    spacing: 5
                    Text {
                        text: stepPill.done ? "✓" : String(stepPill.index + 1)
                        textFormat: Text.PlainText
                        font.family: Theme.numbers
                        font.weight: Font.Bold
                        font.pixelSize: Theme.fs13
                        color: stepPill.current ? Theme.textOnAccent : stepPill.done ? Theme.accent : Theme.muted
                    }
                    Text {
                        text: stepPill.modelData
                        textFormat: Text.PlainText
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs13
                        font.weight: stepPill.current ? Font.DemiBold : Font.Normal
                        color: stepPill.current ? Theme.textOnAccent : Theme.text
                    }
                }
            }
        }
    }

    Flickable {
        id: flick
        anchors.top: steps.bottom
        anchors.topMargin: 12
        anchors.bottom: foot.top
        anchors.bottomMargin: 8
        width: parent.width
        contentHeight: page.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        Loader {
            id: page
            width: Math.min(Theme.contentMax, screen.width - 32)
            x: Math.round((screen.width - width) / 2)
            sourceComponent: [basics, classStep, backgroundStep, abilityStep, skillStep][vm.step]
            onLoaded: flick.contentY = 0
        }
    }

    // Foot: why the step is not complete, and the button.
    ColumnLayout {
        id: foot
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        x: Math.round((screen.width - width) / 2)
        width: Math.min(Theme.contentMax, screen.width - 32)
        spacing: 6
        Note {
            visible: vm.blocker !== ""
            text: vm.blocker
            horizontalAlignment: Text.AlignHCenter
        }
        KButton {
            Layout.fillWidth: true
            variant: "primary"
            iconName: vm.step === 4 ? "ra-quill-ink" : ""
            text: vm.step === 4 ? "Создать героя" : "Далее"
            enabled: vm.blocker === ""
            onClicked: vm.next()
        }
    }

    // ---- 0. "Основа" ----
    Component {
        id: basics
        ColumnLayout {
            spacing: Theme.gap
            Card {
                Layout.fillWidth: true
                title: "Имя"
                KTextField {
                    id: nameField
                    Layout.fillWidth: true
                    placeholder: "Например, Корвус Вейл"
                    accessibleName: "Имя"
                    text: vm.name
                    onTextChanged: if (text !== vm.name) vm.name = text
                    Component.onCompleted: field.forceActiveFocus()
                }
            }
            Card {
                Layout.fillWidth: true
                title: "Раса"
                GroupedPicker {
                    Layout.fillWidth: true
                    groups: vm.races
                    accessibleName: "Раса"
                    onChosen: id => vm.chooseRace(id)
                    onFavoriteToggled: id => vm.toggleFavorite("race", id)
                    onQueried: t => vm.setQuery("race", t)
                }
                Note {
                    visible: vm.raceSummary.shown !== true
                    text: "Выберите расу — покажу бонусы и свойства."
                }
                ColumnLayout {
                    visible: vm.raceSummary.shown === true
                    Layout.fillWidth: true
                    spacing: 6
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: vm.raceSummary.bonuses !== undefined ? vm.raceSummary.bonuses : []
                            Rectangle {
                                id: bonusTile
                                required property var modelData
                                implicitWidth: 52
                                implicitHeight: 48
                                radius: Theme.radiusXs
                                color: Theme.sunken
                                border.width: 1
                                border.color: Theme.hairline
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.value + " " + modelData.label
                                Column {
                                    anchors.centerIn: parent
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: bonusTile.modelData.value
                                        textFormat: Text.PlainText
                                        font.family: Theme.numbers
                                        font.weight: Font.Bold
                                        font.pixelSize: Theme.fs17
                                        color: Theme.accent
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: bonusTile.modelData.label
                                        textFormat: Text.PlainText
                                        font.family: Theme.ui
                                        font.pixelSize: Theme.fs12
                                        color: Theme.muted
                                    }
                                }
                            }
                        }
                    }
                    Note { visible: text !== ""; text: vm.raceSummary.bonusNote !== undefined ? vm.raceSummary.bonusNote : "" }
                    Line { visible: text !== ""; text: vm.raceSummary.info !== undefined ? vm.raceSummary.info : "" }
                    Note { visible: text !== ""; text: vm.raceSummary.traits !== undefined ? vm.raceSummary.traits : "" }
                    ColumnLayout {
                        id: lore
                        property bool open: false
                        visible: vm.raceSummary.text !== undefined && vm.raceSummary.text !== ""
                        Layout.fillWidth: true
                        spacing: 4
                        KButton {
                            variant: "ghost"
                            size: "sm"
                            text: (lore.open ? "▾ " : "› ") + "История и традиции"
                            Accessible.name: "История и традиции"
                            onClicked: lore.open = !lore.open
                        }
                        Line {
                            visible: lore.open
                            text: vm.raceSummary.text !== undefined ? vm.raceSummary.text : ""
                            font.pixelSize: Theme.fs13
                        }
                    }
                }
            }
            Card {
                visible: vm.subraces.length > 0
                Layout.fillWidth: true
                title: "Подраса"
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: vm.subraces
                        FilterChip {
                            required property var modelData
                            text: modelData.name
                            lit: modelData.selected
                            Accessible.role: Accessible.RadioButton
                            onClicked: vm.chooseSubrace(modelData.id)
                        }
                    }
                }
                Note {
                    visible: !vm.subraces.some(s => s.selected)
                    text: "У этой расы есть варианты — выберите подрасу (свои бонусы и черты)."
                }
            }
            Card {
                visible: vm.racePicks.length > 0
                Layout.fillWidth: true
                title: "Выбор расы"
                RacePicks {
                    Layout.fillWidth: true
                    rows: vm.racePicks
                    onToggled: (traitId, kind, value) => vm.toggleRacePick(traitId, kind, value)
                }
            }
        }
    }

    // ---- 1. "Класс" ----
    Component {
        id: classStep
        ColumnLayout {
            spacing: Theme.gap
            Card {
                Layout.fillWidth: true
                title: "Класс"
                GroupedPicker {
                    Layout.fillWidth: true
                    layout: "grid"
                    groups: vm.classes
                    accessibleName: "Класс"
                    onChosen: id => vm.chooseClass(id)
                    onFavoriteToggled: id => vm.toggleFavorite("class", id)
                    onQueried: t => vm.setQuery("class", t)
                }
            }
            Card {
                visible: vm.mainClass.chosen === true
                Layout.fillWidth: true
                title: "Уровень"
                trailing: [ Note { Layout.fillWidth: false; visible: text !== ""; text: vm.mainClass.total !== undefined ? vm.mainClass.total : "" } ]
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Stepper {
                        label: "Уровень"
                        value: vm.mainClass.level !== undefined ? vm.mainClass.level : 1
                        canDown: vm.mainClass.canLower === true
                        canUp: vm.mainClass.canRaise === true
                        onDown: vm.setLevel(value - 1)
                        onUp: vm.setLevel(value + 1)
                    }
                    Note { text: vm.mainClass.caster !== undefined ? vm.mainClass.caster : "" }
                }
                Warning { text: vm.mainClass.warning !== undefined ? vm.mainClass.warning : "" }
            }
            Card {
                visible: vm.subclassCard.shown === true
                Layout.fillWidth: true
                title: "Архетип"
                Flow {
                    visible: vm.subclassCard.offered === true
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: vm.subclassCard.options !== undefined ? vm.subclassCard.options : []
                        FilterChip {
                            required property var modelData
                            text: modelData.name
                            lit: modelData.selected
                            Accessible.role: Accessible.RadioButton
                            onClicked: vm.chooseSubclass(modelData.id)
                        }
                    }
                }
                Line {
                    visible: text !== ""
                    text: vm.subclassCard.features !== undefined ? vm.subclassCard.features : ""
                    font.pixelSize: Theme.fs13
                }
                Note { visible: text !== ""; text: vm.subclassCard.note !== undefined ? vm.subclassCard.note : "" }
            }
            Card {
                visible: vm.mainClass.chosen === true
                Layout.fillWidth: true
                title: "Мультикласс"
                Note {
                    visible: vm.extras.length === 0
                    text: "Не обязательно. Добавьте второй класс — уровни сложатся, хиты и ячейки пересчитаются."
                }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: extraRepeater.count > 0
                    Repeater {
                        id: extraRepeater
                        model: vm.extras
                        ColumnLayout {
                            id: extra
                            required property var modelData
                            width: parent.width
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Line { text: extra.modelData.name; font.weight: Font.DemiBold }
                                Stepper {
                                    label: extra.modelData.name
                                    value: extra.modelData.level
                                    canDown: extra.modelData.canLower
                                    canUp: extra.modelData.canRaise
                                    onDown: vm.setExtraLevel(extra.modelData.index, value - 1)
                                    onUp: vm.setExtraLevel(extra.modelData.index, value + 1)
                                }
                                KButton {
                                    variant: "ghost"
                                    size: "sm"
                                    iconOnly: true
                                    iconName: "ra-cancel"
                                    text: "убрать " + extra.modelData.name
                                    onClicked: vm.removeClass(extra.modelData.index)
                                }
                            }
                            Note { visible: text !== ""; text: extra.modelData.caster }
                            KSelect {
                                visible: extra.modelData.subclassOffered
                                Layout.fillWidth: true
                                accessibleName: "Архетип: " + extra.modelData.name
                                placeholder: "Архетип — не выбран"
                                options: extra.modelData.subclasses
                                value: extra.modelData.subclass
                                onPicked: v => vm.setExtraSubclass(extra.modelData.index, v)
                            }
                            Note { visible: text !== ""; text: extra.modelData.subclassNote }
                            Warning { text: extra.modelData.warning }
                        }
                    }
                }
                KSelect {
                    visible: !vm.atMax && vm.addOptions.length > 0
                    Layout.fillWidth: true
                    accessibleName: "Добавить класс"
                    placeholder: "+ Добавить класс…"
                    allowEmpty: false
                    options: vm.addOptions
                    value: ""
                    onPicked: v => vm.addClass(v)
                }
                Note { visible: vm.atMax; text: "Суммарный уровень 20 — предел." }
            }
            Card {
                visible: vm.kit.shown === true
                Layout.fillWidth: true
                title: "Стартовое снаряжение"
                Segmented {
                    visible: vm.kit.hasKit === true && vm.kit.hasGold === true
                    fullWidth: true
                    accessibleName: "Снаряжение или золото"
                    options: [ { value: "kit", label: "Снаряжение класса" }, { value: "gold", label: "Золото" } ]
                    current: vm.kit.gold === true ? "gold" : "kit"
                    onActivated: v => vm.setStartingGold(v === "gold")
                }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gap
                    visible: vm.kit.gold !== true && kitRepeater.count > 0
                    Repeater {
                        id: kitRepeater
                        model: vm.kit.lines !== undefined ? vm.kit.lines : []
                        Column {
                            id: kitLine
                            required property var modelData
                            width: parent.width
                            spacing: 4
                            Line {
                                width: parent.width
                                visible: kitLine.modelData.fixed
                                text: "• " + kitLine.modelData.text
                                font.pixelSize: Theme.fs13
                            }
                            Repeater {
                                model: kitLine.modelData.options
                                OptionRow {
                                    required property var modelData
                                    text: modelData.text
                                    selected: modelData.selected
                                    onClicked: vm.setKitOption(kitLine.modelData.line, modelData.index)
                                }
                            }
                            Repeater {
                                model: kitLine.modelData.picks
                                KSelect {
                                    required property var modelData
                                    width: parent.width
                                    accessibleName: modelData.label
                                    placeholder: modelData.label + " — выберите"
                                    allowEmpty: false
                                    options: modelData.options
                                    value: modelData.picked
                                    onPicked: v => vm.setKitItem(modelData.key, v)
                                }
                            }
                        }
                    }
                }
                Note {
                    visible: vm.kit.gold !== true && vm.kit.hasKit === true
                    text: "Доспех, щит и оружие будут надеты и взяты в руки; наборы лягут в Инвентарь своими предметами."
                }
                Note { visible: vm.kit.gold === true || vm.kit.hasKit !== true; text: vm.kit.goldText !== undefined ? vm.kit.goldText : "" }
                RowLayout {
                    visible: vm.kit.gold === true || (vm.kit.hasKit !== true && vm.kit.hasGold === true)
                    Layout.fillWidth: true
                    spacing: 8
                    KButton {
                        size: "sm"
                        iconName: "ra-perspective-dice-six"
                        text: "Бросить"
                        Accessible.name: "Бросить стартовое золото"
                        onClicked: vm.rollGold()
                    }
                    KButton {
                        size: "sm"
                        variant: "ghost"
                        text: vm.kit.goldAverage !== undefined ? vm.kit.goldAverage : ""
                        onClicked: vm.averageGold()
                    }
                    Item { Layout.fillWidth: true }
                }
                Line {
                    visible: text !== "" && (vm.kit.gold === true || vm.kit.hasKit !== true)
                    text: vm.kit.goldDetail !== undefined ? vm.kit.goldDetail : ""
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    // ---- 2. "Предыстория" ----
    Component {
        id: backgroundStep
        ColumnLayout {
            spacing: Theme.gap
            Card {
                Layout.fillWidth: true
                title: "Предыстория"
                GroupedPicker {
                    Layout.fillWidth: true
                    layout: "list"
                    groups: vm.backgrounds
                    accessibleName: "Предыстория"
                    detail: backgroundDetail
                    onChosen: id => vm.chooseBackground(id)
                    onFavoriteToggled: id => vm.toggleFavorite("background", id)
                    onQueried: t => vm.setQuery("background", t)
                }
                Note {
                    text: "Навыки добавятся в лист автоматически; снаряжение и кошель лягут в Инвентарь при создании — пункты «на выбор» выберите в раскрытой предыстории."
                }
            }
        }
    }
    Component {
        id: backgroundDetail
        ColumnLayout {
            spacing: 6
            Line {
                visible: text !== ""
                text: vm.background.feature !== undefined ? vm.background.feature : ""
                font.weight: Font.DemiBold
            }
            Line { visible: text !== ""; text: vm.background.featureText !== undefined ? vm.background.featureText : ""; font.pixelSize: Theme.fs13 }
            Line { visible: text !== ""; text: vm.background.text !== undefined ? vm.background.text : ""; font.pixelSize: Theme.fs13 }
            Note { visible: text !== ""; text: vm.background.notes !== undefined ? vm.background.notes : "" }
            Note { visible: text !== ""; text: vm.background.toolsLanguages !== undefined ? vm.background.toolsLanguages : "" }
            Note { visible: text !== ""; text: vm.background.equipment !== undefined ? vm.background.equipment : "" }
            Warning { text: vm.background.goldInstead !== undefined ? vm.background.goldInstead : "" }
            Caption { visible: vm.background.gear !== undefined && vm.background.gear.length > 0; text: "Снаряжение" }
            Column {
                Layout.fillWidth: true
                spacing: 6
                visible: gearRepeater.count > 0
                Repeater {
                    id: gearRepeater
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
            Caption { visible: vm.background.tables !== undefined && vm.background.tables.length > 0; text: "Персонализация" }
            Column {
                Layout.fillWidth: true
                spacing: 6
                visible: tableRepeater.count > 0
                Repeater {
                    id: tableRepeater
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

    // ---- 3. "Характеристики" ----
    Component {
        id: abilityStep
        ColumnLayout {
            spacing: Theme.gap
            Card {
                Layout.fillWidth: true
                title: "Характеристики"
                trailing: [
                    Text {
                        visible: vm.pointBuy
                        text: "Очки: " + vm.remaining + " / 27"
                        textFormat: Text.PlainText
                        font.family: Theme.numbers
                        font.weight: Font.Bold
                        font.pixelSize: Theme.fs15
                        color: vm.remaining < 0 ? Theme.danger : Theme.text
                    }
                ]
                Segmented {
                    fullWidth: true
                    accessibleName: "Способ"
                    options: [ { value: "pointbuy", label: "Покупка очков" }, { value: "manual", label: "Вручную" } ]
                    current: vm.pointBuy ? "pointbuy" : "manual"
                    onActivated: v => vm.setPointBuy(v === "pointbuy")
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Caption { text: "Характеристика" }
                    Caption { Layout.fillWidth: false; Layout.preferredWidth: 96; horizontalAlignment: Text.AlignHCenter; text: "база" }
                    Caption { Layout.fillWidth: false; Layout.preferredWidth: 36; horizontalAlignment: Text.AlignRight; text: "итог" }
                    Caption { Layout.fillWidth: false; Layout.preferredWidth: 32; horizontalAlignment: Text.AlignRight; text: "мод" }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    Repeater {
                        id: abilityRepeater
                        model: vm.abilities
                        RowLayout {
                            id: ability
                            required property var modelData
                            width: parent.width
                            spacing: 8
                            Line {
                                text: ability.modelData.full + (ability.modelData.bonus !== "" ? " " + ability.modelData.bonus : "")
                            }
                            Stepper {
                                label: ability.modelData.full
                                value: ability.modelData.score
                                canDown: ability.modelData.canDown
                                canUp: ability.modelData.canUp
                                onDown: vm.stepScore(ability.modelData.index, -1)
                                onUp: vm.stepScore(ability.modelData.index, 1)
                            }
                            Text {
                                Layout.minimumWidth: 36
                                horizontalAlignment: Text.AlignRight
                                text: ability.modelData.final
                                textFormat: Text.PlainText
                                font.family: Theme.numbers
                                font.weight: Font.Bold
                                font.pixelSize: Theme.fs17
                                color: Theme.text
                                Accessible.role: Accessible.StaticText
                                Accessible.name: "Итог " + ability.modelData.full + " " + text
                            }
                            Text {
                                Layout.minimumWidth: 32
                                horizontalAlignment: Text.AlignRight
                                text: ability.modelData.mod
                                textFormat: Text.PlainText
                                font.family: Theme.numbers
                                font.pixelSize: Theme.fs15
                                color: Theme.muted
                            }
                        }
                    }
                }
                Note {
                    text: vm.pointBuy ? "Покупка очков: 27 очков, значения 8–15 до расы; 14 и 15 стоят дороже."
                                      : "Свободный ввод 1–20 до расы."
                }
                KButton {
                    visible: !vm.pointBuy
                    variant: "ghost"
                    size: "sm"
                    text: "Стандартный набор"
                    onClicked: vm.standardArray()
                }
                Note { text: "«Итог» и модификатор — с учётом расы (" + vm.raceName + ")." }
            }
        }
    }

    // ---- 4. "Навыки" ----
    Component {
        id: skillStep
        ColumnLayout {
            spacing: Theme.gap
            Card {
                Layout.fillWidth: true
                title: "Навыки"
                Line { visible: text !== ""; text: vm.racialSkills }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: vm.classSkills.shown === true || vm.backgroundSkills.shown === true || vm.replacementSkills.shown === true
                    Repeater {
                        id: skillCardRepeater
                        model: [ { card: vm.classSkills, kind: 0 }, { card: vm.backgroundSkills, kind: 1 }, { card: vm.replacementSkills, kind: 2 } ]
                        ColumnLayout {
                            id: skillCard
                            required property var modelData
                            visible: modelData.card.shown === true
                            width: parent.width
                            spacing: 6
                            Line { text: skillCard.modelData.card.title !== undefined ? skillCard.modelData.card.title : ""; font.weight: Font.DemiBold }
                            Note { visible: text !== ""; text: skillCard.modelData.card.taken !== undefined ? skillCard.modelData.card.taken : "" }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 6
                                Repeater {
                                    model: skillCard.modelData.card.options !== undefined ? skillCard.modelData.card.options : []
                                    FilterChip {
                                        required property var modelData
                                        text: modelData.name
                                        lit: modelData.picked
                                        onClicked: skillCard.modelData.kind === 2 ? vm.toggleReplacementSkill(modelData.key)
                                                                                  : vm.toggleSkill(skillCard.modelData.kind === 1, modelData.key)
                                    }
                                }
                            }
                        }
                    }
                }
                RacePicks {
                    visible: vm.classTools.length > 0
                    Layout.fillWidth: true
                    rows: vm.classTools
                    onToggled: (classId, kind, value) => vm.toggleClassTool(value)
                }
                Note { visible: vm.nothingToPick; text: "Навыки класса и предыстории заданы автоматически — выбирать нечего." }
            }
            Card {
                visible: vm.feat.shown === true
                Layout.fillWidth: true
                title: "Черта"
                Note { text: vm.feat.reason !== undefined ? vm.feat.reason : "" }
                KTextField {
                    visible: vm.feat.searchable === true
                    Layout.fillWidth: true
                    placeholder: "Поиск черты…"
                    leadingIcon: "ra-muscle-up"
                    onTextChanged: vm.setFeatQuery(text)
                }
                Note { visible: vm.feat.nothing === true; text: "Ничего не найдено." }
                FeatList { Layout.fillWidth: true; rows: vm.featRows; actions: vm; spellsHere: false; knowledgeLink: false }
            }
        }
    }
}
