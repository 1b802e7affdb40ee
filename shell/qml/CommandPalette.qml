import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// Go to a destination or a hero, or run an action, by typing part of its name.
Overlay {
    id: paletteOverlay
    accessibleName: "Командная строка"
    shown: App.paletteOpen
    onDismissed: App.paletteOpen = false
    maxWidth: 520
    padding: 12

    property string query: ""
    property int selected: 0
    readonly property var commands: {
        App.heroes; App.activeId; App.dark; App.density
        return App.paletteCommands(query)
    }
    onQueryChanged: selected = 0
    onAboutToShow: {
        search.text = ""
        selected = 0
    }

    function run(index) {
        if (index >= 0 && index < commands.length) App.runCommand(commands[index].id)
    }

    contentItem: ColumnLayout {
        objectName: "paletteContent"
        spacing: 8
        KTextField {
            id: search
            Layout.fillWidth: true
            leadingIcon: "ra-magnifying-glass"
            placeholder: "Перейти к разделу, герою, действию…"
            accessibleName: "Поиск команды"
            trailing: "Esc"
            onTextChanged: paletteOverlay.query = text
            onDownPressed: paletteOverlay.selected = Math.min(paletteOverlay.selected + 1, paletteOverlay.commands.length - 1)
            onUpPressed: paletteOverlay.selected = Math.max(paletteOverlay.selected - 1, 0)
            onAccepted: paletteOverlay.run(paletteOverlay.selected)
        }
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 360)
            visible: paletteOverlay.commands.length > 0
            clip: true
            model: paletteOverlay.commands
            currentIndex: paletteOverlay.selected
            highlightMoveDuration: 0
            highlightFollowsCurrentItem: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: ScrollBarK {}
            onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
            delegate: T.ItemDelegate {
                id: row
                required property var modelData
                required property int index
                readonly property bool isSelected: index === paletteOverlay.selected
                width: ListView.view.width
                implicitHeight: 44
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.label
                Accessible.selected: isSelected
                onHoveredChanged: if (hovered) paletteOverlay.selected = index
                onClicked: paletteOverlay.run(index)
                background: Rectangle {
                    radius: Theme.radiusXs
                    color: row.isSelected ? Theme.accentSoft : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 10
                    Icon {
                        Layout.leftMargin: 8
                        name: row.modelData.icon
                        color: row.isSelected ? Theme.accent : Theme.muted
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.label
                        elide: Text.ElideRight
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs15
                        font.bold: row.isSelected
                        color: Theme.text
                    }
                    Text {
                        Layout.rightMargin: 8
                        text: row.modelData.hint
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs12
                        color: Theme.faint
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            visible: paletteOverlay.commands.length === 0
            horizontalAlignment: Text.AlignHCenter
            text: "Ничего не найдено"
            font.family: Theme.ui
            font.pixelSize: Theme.fs15
            color: Theme.muted
        }
    }
}
