import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// Bottom tabs: one button per item ({id, label, icon, badge}); the current
// one is marked; a click reports the item's id.
Rectangle {
    id: nav
    property var items: []
    property string current: ""
    signal activated(string value)
    implicitHeight: 64
    color: Theme.raised
    Accessible.role: Accessible.PageTabList

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.hairline
    }

    // Equal tabs across the bar, their edges on whole pixels.
    Row {
        id: tabsRow
        anchors.fill: parent
        anchors.topMargin: 1
        spacing: 0
        Repeater {
            id: tabsRep
            model: nav.items
            T.AbstractButton {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: modelData.id === nav.current
                readonly property real share: tabsRow.width / Math.max(1, tabsRep.count)
                width: Math.round((index + 1) * share) - Math.round(index * share)
                height: tabsRow.height
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.selected: selected
                onClicked: nav.activated(modelData.id)
                background: Rectangle {
                    color: tab.down ? Theme.pressed : tab.hovered ? Theme.hover : "transparent"
                    border.width: tab.visualFocus ? 2 : 0
                    border.color: Theme.accent
                    Rectangle {
                        visible: tab.selected
                        anchors.top: parent.top
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 28
                        height: 3
                        radius: 1.5
                        color: Theme.accent
                    }
                }
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tab.modelData.icon
                            size: Theme.iconLg
                            color: tab.selected ? Theme.accent : Theme.muted
                            Rectangle {
                                visible: tab.modelData.badge !== undefined && tab.modelData.badge !== "" && tab.modelData.badge !== 0
                                x: parent.width - 6
                                y: -4
                                width: Math.max(16, badgeText.implicitWidth + 8)
                                height: 16
                                radius: 8
                                color: Theme.danger
                                Text {
                                    textFormat: Text.PlainText
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: tab.modelData.badge !== undefined ? String(tab.modelData.badge) : ""
                                    font.family: Theme.ui
                                    font.bold: true
                                    font.pixelSize: 10
                                    color: Theme.textOnAccent
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.modelData.label
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs12
                            font.bold: tab.selected
                            color: tab.selected ? Theme.accent : Theme.muted
                        }
                    }
                }
            }
        }
    }
}
