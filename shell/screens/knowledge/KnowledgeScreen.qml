import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "База знаний": every type of the Library with counts, filters and search; rows
// with a one-line summary (creatures as stat blocks); the entry in full under its
// row (narrow) or in a side panel (wide); deleting what is not built in.
Item {
    id: screen
    KnowledgeViewModel { id: vm }

    // An entry another screen asked for ("Читать в Базе знаний").
    function showTarget() {
        const t = App.nav.kbTarget
        if (t.type === undefined) return
        vm.show(t.type, t.id)
        App.nav.clearKbTarget()
    }
    Component.onCompleted: showTarget()
    Connections {
        target: App.nav
        function onKbTargetChanged() { screen.showTarget() }
    }

    readonly property bool wide: App.display.windowWidth >= 1080
    readonly property int pageWidth: Math.min(wide ? 1100 : Theme.contentMax, width - 32)
    readonly property bool creatures: vm.type === "creatures"
    property string confirmId: ""
    // The entry open in its editor (a sub-screen over the list); empty when none.
    property string editId: ""

    // The entry actions: a caption for built-in entries, else edit and delete.
    component EntryActions: Flow {
        id: actions
        property string entryId: ""
        property string name: ""
        property bool builtin: true
        spacing: 8
        Text {
            visible: actions.builtin
            text: "Встроенное · только чтение"
            font.family: Theme.ui
            font.pixelSize: Theme.fs12
            color: Theme.muted
        }
        KButton {
            id: editButton
            visible: !actions.builtin
            size: "sm"
            text: "Изменить"
            Accessible.name: "Изменить " + actions.name
            onClicked: screen.editId = actions.entryId
        }
        KButton {
            visible: !actions.builtin
            size: "sm"
            variant: "danger"
            text: "Удалить"
            Accessible.name: "Удалить " + actions.name
            onClicked: screen.confirmId = actions.entryId
        }
    }

    // One entry in full: its detail blocks, or its stat block.
    component EntryDetail: ColumnLayout {
        id: detailView
        property string entryId: ""
        spacing: Theme.gapSm
        EntryDetailModel { id: detail; kind: vm.kind; entryId: detailView.entryId }
        DetailBlocks {
            visible: detail.creature.id === undefined
            Layout.fillWidth: true
            blocks: detail.blocks
            excludeId: detailView.entryId
        }
        CreatureBlock {
            visible: detail.creature.id !== undefined
            Layout.fillWidth: true
            block: detail.creature
            variant: "flat"
        }
    }

    Component {
        id: header
        ColumnLayout {
            width: ListView.view ? ListView.view.width : 0
            spacing: Theme.gap
            Item { implicitHeight: 4 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: "База знаний"
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs28
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                }
                Text {
                    Layout.fillWidth: true
                    text: "Весь справочник — без создания героя"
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
                placeholder: "Поиск по названию и содержимому…"
                accessibleName: "Поиск по базе знаний"
                text: vm.search
                field.onTextEdited: vm.search = search.text
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: vm.types
                    FilterChip {
                        required property string key
                        required property string label
                        required property int count
                        required property bool on
                        text: label + " · " + count
                        lit: on
                        onClicked: vm.type = key
                    }
                }
            }
            Segmented {
                accessibleName: "Источник"
                size: "sm"
                options: [{ value: "all", label: "Все" }, { value: "srd", label: "SRD" },
                          { value: "import", label: "Импорт" }, { value: "home", label: "Хоумбрю" }]
                current: vm.source
                onActivated: value => vm.source = value
            }
            Flow {
                visible: vm.chips.count > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: vm.chips
                    FilterChip {
                        required property string key
                        required property string label
                        required property bool on
                        text: label
                        lit: on
                        tone: Theme.gold
                        onClicked: vm.toggleChip(key)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: vm.foundLine; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                Segmented {
                    accessibleName: "Сортировка"
                    size: "sm"
                    options: [{ value: "az", label: "А→Я" }, { value: "za", label: "Я→А" }]
                    current: vm.descending ? "za" : "az"
                    onActivated: value => vm.descending = value === "za"
                }
            }
            Text {
                visible: vm.entries.count === 0
                text: "Ничего не найдено."
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.muted
            }
            Item { implicitHeight: 2 }
        }
    }

    Component {
        id: rowDelegate
        ColumnLayout {
            id: entryRow
            required property string entryId
            required property string name
            required property string summary
            required property bool builtin
            required property bool selected
            width: ListView.view.width
            spacing: 6

            Loader {
                active: screen.creatures
                visible: active
                Layout.fillWidth: true
                sourceComponent: ColumnLayout {
                    EntryDetailModel { id: creature; kind: "creature"; entryId: entryRow.entryId }
                    CreatureBlock { Layout.fillWidth: true; block: creature.creature }
                }
            }
            T.AbstractButton {
                id: rowButton
                visible: !screen.creatures
                Layout.fillWidth: true
                implicitHeight: rowCol.implicitHeight + 16
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: entryRow.name
                Keys.onReturnPressed: clicked()
                onClicked: vm.selected = entryRow.entryId
                background: Rectangle {
                    radius: Theme.radiusSm
                    color: entryRow.selected ? Theme.accentSoft : rowButton.hovered ? Theme.hover : Theme.raised
                    border.width: rowButton.visualFocus ? 2 : 1
                    border.color: rowButton.visualFocus || entryRow.selected ? Theme.accent : Theme.hairline
                }
                contentItem: Item {}
                RowLayout {
                    id: rowCol
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: entryRow.name; elide: Text.ElideRight; font.family: Theme.ui; font.weight: Font.DemiBold; font.pixelSize: Theme.fs15; color: Theme.text }
                        Text { textFormat: Text.PlainText; visible: entryRow.summary !== ""; Layout.fillWidth: true; text: entryRow.summary; elide: Text.ElideRight; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                    }
                    Text { textFormat: Text.PlainText; text: !screen.wide && entryRow.selected ? "▾" : "›"; font.family: Theme.ui; font.pixelSize: Theme.fs17; color: Theme.muted }
                }
            }
            // Narrow: the entry opens under its row.
            Loader {
                active: !screen.wide && !screen.creatures && entryRow.selected
                visible: active
                Layout.fillWidth: true
                sourceComponent: Card {
                    variant: "inset"
                    EntryDetail { Layout.fillWidth: true; entryId: entryRow.entryId }
                    EntryActions { Layout.fillWidth: true; entryId: entryRow.entryId; name: entryRow.name; builtin: entryRow.builtin }
                }
            }
            EntryActions {
                visible: screen.creatures
                Layout.fillWidth: true
                entryId: entryRow.entryId
                name: entryRow.name
                builtin: entryRow.builtin
            }
        }
    }

    RowLayout {
        visible: App.loaded && screen.editId === ""
        width: screen.pageWidth
        x: Math.round((screen.width - width) / 2)
        height: parent.height
        spacing: Theme.gap * 2

        ListViewK {
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: 5
            spacing: 6
            header: header
            footer: Item { height: 140 }
            model: vm.entries
            delegate: rowDelegate
        }

        Flickable {
            visible: screen.wide && !screen.creatures
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: 6
            contentHeight: side.implicitHeight + 140
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: ScrollBarK {}
            // A positioner, not a layout (see SpellDetailOverlay.qml).
            Column {
                id: side
                width: parent.width
                y: 16
                spacing: Theme.gapSm
                readonly property bool has: vm.selectedEntry.entryId !== undefined
                Text {
                    visible: !side.has
                    width: parent.width
                    text: "Выберите запись слева — детали покажутся здесь."
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    color: Theme.muted
                }
                Text {
                    textFormat: Text.PlainText
                    visible: side.has
                    width: parent.width
                    text: side.has ? vm.selectedEntry.name : ""
                    wrapMode: Text.WordWrap
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs28
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                }
                Loader {
                    active: side.has
                    visible: active
                    width: parent.width
                    sourceComponent: EntryDetail { entryId: vm.selectedEntry.entryId }
                }
                EntryActions {
                    visible: side.has
                    width: parent.width
                    entryId: side.has ? vm.selectedEntry.entryId : ""
                    name: side.has ? vm.selectedEntry.name : ""
                    builtin: !side.has || vm.selectedEntry.builtin
                }
            }
        }
    }

    // The confirmation of a deletion.
    Overlay {
        id: confirm
        accessibleName: "Подтверждение удаления"
        maxWidth: 420
        shown: screen.confirmId !== ""
        onDismissed: screen.confirmId = ""
        closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
        contentItem: ColumnLayout {
            spacing: Theme.gap
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: screen.confirmId !== "" ? vm.deleteQuestion(screen.confirmId) : ""
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.text
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                KButton { text: "Отмена"; variant: "ghost"; onClicked: screen.confirmId = "" }
                KButton {
                    text: "Удалить"
                    variant: "danger"
                    Accessible.name: "Да, удалить"
                    onClicked: {
                        const id = screen.confirmId
                        screen.confirmId = ""
                        vm.remove(id)
                    }
                }
            }
        }
    }

    Repeater {
        model: screen.editId !== "" ? [vm.kind + "\u0001" + screen.editId] : []
        EditorPage {
            width: screen.width
            height: screen.height
            kind: vm.kind
            recordId: screen.editId
            onClosed: screen.editId = ""
        }
    }
}
