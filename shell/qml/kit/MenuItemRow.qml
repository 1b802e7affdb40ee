import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// One entry of a popup menu: icon, label, an optional line under it, a check mark
// or a short trailing text; dangerous entries are drawn in the danger colour.
T.AbstractButton {
    id: item
    property string iconName: ""
    property string label: ""
    property string subline: ""
    property bool checkedMark: false
    property bool danger: false
    property string trailingText: ""
    text: label
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(Theme.control, body.implicitHeight + 12)
    implicitWidth: body.implicitWidth + 24
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.MenuItem
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.radiusXs
        color: item.down ? Theme.pressed : item.hovered || item.activeFocus ? Theme.hover : "transparent"
        border.width: item.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
    contentItem: Item {}

    RowLayout {
        id: body
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10
        Icon {
            visible: item.iconName !== ""
            name: item.iconName
            color: item.danger ? Theme.danger : Theme.muted
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: item.label
                elide: Text.ElideRight
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: item.danger ? Theme.danger : Theme.text
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: item.subline !== ""
                text: item.subline
                elide: Text.ElideRight
                font.family: Theme.ui
                font.pixelSize: Theme.fs12
                color: Theme.muted
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: item.trailingText !== ""
            text: item.trailingText
            font.family: Theme.ui
            font.pixelSize: Theme.fs12
            color: Theme.faint
        }
        Text {
            visible: item.checkedMark
            text: "✓"
            font.family: Theme.ui
            font.bold: true
            font.pixelSize: Theme.fs17
            color: Theme.accent
        }
    }
}
