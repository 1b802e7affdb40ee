import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// On/off switch with a label; reports the new state.
T.Switch {
    id: control
    property string label: ""
    signal toggledTo(bool on)
    text: label
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    implicitHeight: Math.max(Theme.controlSm, contentItem.implicitHeight)
    implicitWidth: indicator.width + (text !== "" ? spacing + contentItem.implicitWidth : 0)
    spacing: 10
    Accessible.name: label
    onToggled: toggledTo(checked)

    indicator: Rectangle {
        x: 0
        y: (control.height - height) / 2
        width: 40
        height: 22
        radius: 11
        color: control.checked ? Theme.accent : Theme.sunken
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.accent : control.checked ? Theme.accent : Theme.hairlineStrong
        Behavior on color { ColorAnimation { duration: Theme.fast } }
        Rectangle {
            width: 16
            height: 16
            radius: 8
            y: 3
            x: control.checked ? parent.width - width - 3 : 3
            color: control.checked ? Theme.textOnAccent : Theme.raised
            border.width: control.checked ? 0 : 1
            border.color: Theme.hairlineStrong
            Behavior on x { NumberAnimation { duration: Theme.fast; easing.type: Easing.OutCubic } }
        }
    }
    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font.family: Theme.ui
        font.pixelSize: Theme.fs15
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
    }
}
