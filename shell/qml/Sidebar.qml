import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// Wide windows: the destinations in two groups, the current one highlighted.
Rectangle {
    id: side
    color: Theme.page
    Accessible.role: Accessible.List
    Accessible.name: "разделы"

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.hairline
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        anchors.rightMargin: 13
        spacing: 2

        Repeater {
            model: Screens.sidebarGroups
            Column {
                id: group
                required property var modelData
                required property int index
                width: parent.width
                topPadding: index > 0 ? 14 : 4
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    x: 10
                    bottomPadding: 4
                    text: group.modelData.title
                    font.family: Theme.ui
                    font.bold: true
                    font.pixelSize: Theme.fs12
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 1
                    color: Theme.faint
                }
                Repeater {
                    model: group.modelData.items
                    T.AbstractButton {
                        id: entry
                        required property var modelData
                        readonly property bool current: modelData.id === App.nav.destination
                        width: group.width
                        implicitHeight: Theme.controlSm + 4
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.ListItem
                        Accessible.name: modelData.label
                        Accessible.selected: current
                        onClicked: App.nav.navigate(modelData.id)
                        background: Rectangle {
                            radius: Theme.radiusSm
                            color: entry.current ? Theme.accentSoft : entry.down ? Theme.pressed : entry.hovered ? Theme.hover : "transparent"
                            border.width: entry.visualFocus ? 2 : 0
                            border.color: Theme.accent
                            Rectangle {
                                visible: entry.current
                                width: 3
                                height: parent.height - 16
                                radius: 1.5
                                anchors.verticalCenter: parent.verticalCenter
                                color: Theme.accent
                            }
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            Icon {
                                Layout.leftMargin: 10
                                name: entry.modelData.icon
                                color: entry.current ? Theme.accent : Theme.muted
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: entry.modelData.label
                                elide: Text.ElideRight
                                font.family: Theme.ui
                                font.pixelSize: Theme.fs15
                                font.bold: entry.current
                                color: entry.current ? Theme.accent : Theme.text
                            }
                        }
                    }
                }
            }
        }
    }
}
