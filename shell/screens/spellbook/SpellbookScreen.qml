import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Заклинания": every spell of the Library with the hero's status, filters and
// search, the learn/prepare mode, cards in a stack (narrow) or a list with a side
// panel (wide), and the spell detail over it.
Item {
    id: screen
    SpellbookViewModel { id: vm; heroId: App.session.heroId }

    readonly property bool wide: App.display.windowWidth >= 1080
    readonly property int pageWidth: Math.min(wide ? 1100 : Theme.contentMax, width - 32)

    // The source, scope, circle, school, tag and class chips and the "only available"
    // switch: under the search on a narrow window, beside the list on a wide one.
    component FilterChips: ColumnLayout {
        spacing: Theme.gap
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Segmented {
                accessibleName: "Источник"
                size: "sm"
                options: [{ value: "all", label: "Все" }, { value: "srd", label: "SRD" },
                          { value: "import", label: "Импорт" }, { value: "home", label: "Хоумбрю" }]
                current: vm.source
                onActivated: value => vm.source = value
            }
            Segmented {
                accessibleName: "Охват"
                size: "sm"
                options: [{ value: "mine", label: "Мои классы" }, { value: "all", label: "Вся база" }]
                current: vm.scope
                onActivated: value => vm.scope = value
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: vm.circles
                FilterChip {
                    required property int level
                    required property string label
                    required property bool on
                    text: label
                    lit: on
                    onClicked: vm.toggleCircle(level)
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: vm.schools
                FilterChip {
                    required property string key
                    required property string label
                    required property bool on
                    text: label
                    lit: on
                    tone: Theme.school(key)
                    onClicked: vm.toggleSchool(key)
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: vm.tags
                FilterChip {
                    required property string key
                    required property string label
                    required property bool on
                    text: label
                    lit: on
                    tone: Theme.gold
                    onClicked: vm.toggleTag(key)
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: vm.classes
                FilterChip {
                    required property string key
                    required property string label
                    required property bool on
                    text: label
                    lit: on
                    tone: Theme.muted
                    onClicked: vm.toggleClass(key)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ToggleSwitch {
                label: "Только доступные"
                checked: vm.onlyAvailable
                onToggledTo: on => vm.onlyAvailable = on
            }
            Text {
                Layout.fillWidth: true
                text: "скрыть закрытые и не для класса"
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs12
                color: Theme.muted
            }
        }
    }

    // The title, the search, the chips (narrow), the edit block and the count line: the list's header.
    Component {
        id: filters
        ColumnLayout {
            width: ListView.view ? ListView.view.width : 0
            spacing: Theme.gap

            Item { implicitHeight: 4 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: "Заклинания"
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs28
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: vm.subtitle
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
            }
            KTextField {
                id: search
                Layout.fillWidth: true
                leadingIcon: "ra-magnifying-glass"
                placeholder: "Поиск: заклинание, способность…"
                accessibleName: "Поиск заклинаний"
                text: vm.search
                field.onTextEdited: vm.search = search.text
            }
            FilterChips { visible: !screen.wide; Layout.fillWidth: true }

            // The learn/prepare mode.
            Card {
                visible: vm.editBlock.shown === true
                Layout.fillWidth: true
                padding: "sm"
                accent: vm.editMode ? (vm.editBlock.over || vm.editBlock.cantripsOver ? Theme.danger : "wine") : undefined
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    KButton {
                        text: vm.editBlock.button !== undefined ? vm.editBlock.button : ""
                        variant: vm.editMode ? "primary" : "secondary"
                        onClicked: vm.editMode = !vm.editMode
                    }
                    // The spells' counter, then the cantrips' when the classes have a table.
                    ColumnLayout {
                        visible: vm.editMode
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: vm.editBlock.counter !== undefined ? vm.editBlock.counter : ""
                            wrapMode: Text.WordWrap
                            font.family: Theme.ui
                            font.weight: Font.Bold
                            font.pixelSize: Theme.fs15
                            color: vm.editBlock.over ? Theme.danger : Theme.text
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: text !== ""
                            Layout.fillWidth: true
                            text: vm.editBlock.cantrips !== undefined ? vm.editBlock.cantrips : ""
                            wrapMode: Text.WordWrap
                            font.family: Theme.ui
                            font.weight: Font.Bold
                            font.pixelSize: Theme.fs15
                            color: vm.editBlock.cantripsOver ? Theme.danger : Theme.text
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: text !== ""
                            Layout.fillWidth: true
                            text: vm.editBlock.book !== undefined ? vm.editBlock.book : ""
                            wrapMode: Text.WordWrap
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs13
                            color: Theme.text
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: vm.editMode
                    Layout.fillWidth: true
                    text: vm.editBlock.hint !== undefined ? vm.editBlock.hint : ""
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs12
                    color: Theme.muted
                }
                Text {
                    textFormat: Text.PlainText
                    visible: vm.editMode && vm.editBlock.note !== ""
                    Layout.fillWidth: true
                    text: vm.editBlock.note !== undefined ? vm.editBlock.note : ""
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs12
                    color: Theme.danger
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text { textFormat: Text.PlainText; text: vm.countLine; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                StatusBadge { status: "open" }
                Text { textFormat: Text.PlainText; text: vm.openCount + " доступно"; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
            }
            Text {
                visible: vm.spells.count === 0
                Layout.fillWidth: true
                text: "Ничего не найдено. Снимите фильтры или вставьте текст в конструктор."
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.muted
            }
            Item { implicitHeight: 2 }
        }
    }

    // A spell of the book taken out of it, in edit mode.
    component UnpickButton: KButton {
        property string spellName: ""
        property string unpickLabel: ""
        property string spellId: ""
        visible: vm.editMode && unpickLabel !== ""
        text: unpickLabel
        size: "sm"
        variant: "ghost"
        Accessible.name: unpickLabel + ": " + spellName
        onClicked: vm.unpick(spellId)
    }

    // A spell as a card, with the pick button in edit mode.
    component PickButton: KButton {
        property string spellName: ""
        property string pickLabel: ""
        property string spellId: ""
        visible: vm.editMode && pickLabel !== ""
        text: pickLabel
        size: "sm"
        variant: pickLabel === "Убрать" ? "ghost" : "primary"
        Accessible.name: pickLabel + " " + spellName
        onClicked: vm.pick(spellId)
    }

    // Narrow: a stack of cards.
    ListViewK {
        id: stack
        visible: !screen.wide && vm.hasHero
        width: screen.pageWidth
        x: Math.round((screen.width - width) / 2)
        height: parent.height
        spacing: Theme.gap
        header: filters
        footer: Item { height: 140 }
        model: screen.wide ? null : vm.spells
        delegate: ColumnLayout {
            id: cardItem
            required property string spellId
            required property string name
            required property int level
            required property string school
            required property string status
            required property int unlockLevel
            required property bool offList
            required property bool concentration
            required property bool ritual
            required property string source
            required property var details
            required property var tags
            required property var stats
            required property string text
            required property string pick
            required property string unpick
            width: ListView.view.width
            spacing: 6
            SpellCard {
                Layout.fillWidth: true
                name: cardItem.name
                level: cardItem.level
                school: cardItem.school
                status: cardItem.status
                unlockLevel: cardItem.unlockLevel
                concentration: cardItem.concentration
                ritual: cardItem.ritual
                stats: cardItem.stats
                canOpen: true
                details: cardItem.details
                tags: cardItem.tags
                source: cardItem.source
                spellText: cardItem.text
                excludeId: cardItem.spellId
                compact: true
                opacity: cardItem.status === "locked" ? 0.6 : 1
                onOpened: vm.open(cardItem.spellId)
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                PickButton { spellId: cardItem.spellId; spellName: cardItem.name; pickLabel: cardItem.pick }
                UnpickButton { spellId: cardItem.spellId; spellName: cardItem.name; unpickLabel: cardItem.unpick }
            }
        }
    }

    // Wide: a list and a side panel.
    RowLayout {
        visible: screen.wide && vm.hasHero
        width: screen.pageWidth
        x: Math.round((screen.width - width) / 2)
        height: parent.height
        spacing: Theme.gap * 2

        ListViewK {
            id: list
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: 5
            header: filters
            footer: Item { height: 140 }
            model: screen.wide ? vm.spells : null
            delegate: T.AbstractButton {
                id: rowItem
                required property string spellId
                required property string name
                required property string line
                required property string status
                required property int unlockLevel
                required property bool selected
                width: ListView.view.width
                implicitHeight: rowCol.implicitHeight + 16
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: name
                Keys.onReturnPressed: clicked()
                onClicked: vm.selected = spellId
                background: Rectangle {
                    radius: Theme.radiusSm
                    color: rowItem.selected ? Theme.accentSoft : rowItem.hovered ? Theme.hover : "transparent"
                    border.width: rowItem.visualFocus ? 2 : rowItem.selected ? 1 : 0
                    border.color: Theme.accent
                }
                contentItem: Item {}
                RowLayout {
                    id: rowCol
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: rowItem.name; elide: Text.ElideRight; font.family: Theme.ui; font.weight: Font.DemiBold; font.pixelSize: Theme.fs15; color: rowItem.status === "locked" ? Theme.muted : Theme.text }
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: rowItem.line; elide: Text.ElideRight; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                    }
                    StatusBadge { status: rowItem.status; unlockLevel: rowItem.unlockLevel }
                }
            }
        }

        Flickable {
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: 6
            contentHeight: side.implicitHeight + 140
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: ScrollBarK {}
            ColumnLayout {
                id: side
                width: parent.width
                y: 16
                spacing: Theme.gapSm
                readonly property var row: vm.selectedRow
                readonly property bool has: row.spellId !== undefined
                // The chips, open until a spell is chosen; the player opens them again.
                property bool chipsOpen: true
                onHasChanged: if (has) chipsOpen = false
                KButton {
                    size: "sm"
                    variant: "ghost"
                    text: (side.chipsOpen ? "Скрыть фильтры" : "Фильтры") + (vm.activeFilters > 0 ? " · " + vm.activeFilters : "")
                    onClicked: side.chipsOpen = !side.chipsOpen
                }
                FilterChips { visible: side.chipsOpen; Layout.fillWidth: true }
                Text {
                    visible: !side.has
                    Layout.fillWidth: true
                    text: "Выберите заклинание слева — карточка покажется здесь."
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    color: Theme.muted
                }
                SpellCard {
                    visible: side.has
                    Layout.fillWidth: true
                    name: side.has ? side.row.name : ""
                    level: side.has ? side.row.level : 0
                    school: side.has ? side.row.school : "evocation"
                    status: side.has ? side.row.status : ""
                    unlockLevel: side.has ? side.row.unlockLevel : 0
                    concentration: side.has && side.row.concentration
                    ritual: side.has && side.row.ritual
                    stats: side.has ? side.row.stats : []
                    canOpen: true
                    details: side.has ? side.row.details : ({})
                    tags: side.has ? side.row.tags : []
                    source: side.has ? side.row.source : "SRD"
                    spellText: side.has ? side.row.text : ""
                    excludeId: side.has ? side.row.spellId : ""
                    onOpened: vm.open(side.row.spellId)
                }
                RowLayout {
                    visible: side.has
                    spacing: 8
                    PickButton {
                        spellId: side.has ? side.row.spellId : ""
                        spellName: side.has ? side.row.name : ""
                        pickLabel: side.has ? side.row.pick : ""
                    }
                    UnpickButton {
                        spellId: side.has ? side.row.spellId : ""
                        spellName: side.has ? side.row.name : ""
                        unpickLabel: side.has && side.row.unpick !== undefined ? side.row.unpick : ""
                    }
                    KButton {
                        text: "Подробнее: В/С/М и масштабирование"
                        variant: "ghost"
                        onClicked: vm.open(side.row.spellId)
                    }
                }
            }
        }
    }

    SpellDetailOverlay {
        spellId: vm.opened
        heroId: App.session.heroId
        status: vm.openedStatus
        unlockLevel: vm.openedUnlock
        onClosed: vm.close()
    }
}
