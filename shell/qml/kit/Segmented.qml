import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// One button per option ({value, label, disabled}); the current one is marked as
// pressed; a click reports the option's value.
Rectangle {
    id: seg
    property var options: []
    property string current: ""
    property bool fullWidth: false
    property string accessibleName: ""
    property string size: "md"
    signal activated(string value)

    implicitHeight: size === "sm" ? Theme.controlSm : Theme.control
    implicitWidth: row.implicitWidth + 8
    radius: Theme.radiusSm
    color: Theme.sunken
    border.width: 1
    border.color: Theme.hairline
    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleName

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4
        Repeater {
            model: seg.options
            T.Button {
                id: opt
                required property var modelData
                readonly property bool selected: modelData.value === seg.current
                Layout.fillWidth: seg.fullWidth
                Layout.fillHeight: true
                implicitWidth: label.implicitWidth + 24
                text: modelData.label
                enabled: !modelData.disabled
                checkable: false
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: seg.activated(modelData.value)
                contentItem: Text {
                    textFormat: Text.PlainText
                    id: label
                    text: opt.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.ui
                    font.pixelSize: seg.size === "sm" ? Theme.fs13 : Theme.fs15
                    font.bold: opt.selected
                    color: opt.selected ? Theme.text : Theme.muted
                    opacity: opt.enabled ? 1 : 0.45
                }
                background: Rectangle {
                    radius: Theme.radiusXs
                    color: opt.selected ? Theme.raised : opt.hovered ? Theme.hover : "transparent"
                    border.width: opt.visualFocus ? 2 : opt.selected ? 1 : 0
                    border.color: opt.visualFocus ? Theme.accent : Theme.hairline
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                }
            }
        }
    }
}
