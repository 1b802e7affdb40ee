import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// Go to a destination or a hero, or run an action, by typing part of its name.
Overlay {
    id: paletteOverlay
    accessibleName: "Командная строка"
    shown: App.nav.paletteOpen
    onDismissed: App.nav.paletteOpen = false
    maxWidth: 520
    padding: 12

    readonly property var commands: App.palette
    // Where the pointer rested when the palette opened: the row under a pointer
    // that has not moved since is not chosen, so Enter runs the first entry.
    property point restingAt: Qt.point(-1, -1)
    property bool pointerMoved: false
    onAboutToShow: {
        search.text = ""
        restingAt = Qt.point(-1, -1)
        pointerMoved = false
    }
    function hoverRow(index, scenePoint) {
        if (!pointerMoved) {
            if (restingAt.x < 0) {
                restingAt = scenePoint
                return
            }
            if (Math.abs(scenePoint.x - restingAt.x) + Math.abs(scenePoint.y - restingAt.y) < 3) return
            pointerMoved = true
        }
        commands.selected = index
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
            onTextChanged: paletteOverlay.commands.query = text
            onDownPressed: paletteOverlay.commands.moveSelection(1)
            onUpPressed: paletteOverlay.commands.moveSelection(-1)
            onAccepted: paletteOverlay.commands.run(-1)
        }
        ListViewK {
            id: list
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 360)
            visible: paletteOverlay.commands.count > 0
            model: paletteOverlay.commands
            currentIndex: paletteOverlay.commands.selected
            highlightMoveDuration: 0
            highlightFollowsCurrentItem: true
            onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
            delegate: T.ItemDelegate {
                id: row
                required property string label
                required property string hint
                required property string commandIcon
                required property int index
                readonly property bool isSelected: index === paletteOverlay.commands.selected
                width: ListView.view.width
                implicitHeight: 44
                hoverEnabled: false
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: label
                Accessible.selected: isSelected
                HoverHandler {
                    onPointChanged: if (hovered) paletteOverlay.hoverRow(row.index, point.scenePosition)
                }
                onClicked: paletteOverlay.commands.run(index)
                background: Rectangle {
                    radius: Theme.radiusXs
                    color: row.isSelected ? Theme.accentSoft : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 10
                    Icon {
                        Layout.leftMargin: 8
                        name: row.commandIcon
                        color: row.isSelected ? Theme.accent : Theme.muted
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: row.label
                        elide: Text.ElideRight
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs15
                        font.bold: row.isSelected
                        color: Theme.text
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.rightMargin: 8
                        text: row.hint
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
            visible: paletteOverlay.commands.count === 0
            horizontalAlignment: Text.AlignHCenter
            text: "Ничего не найдено"
            font.family: Theme.ui
            font.pixelSize: Theme.fs15
            color: Theme.muted
        }
    }
}
