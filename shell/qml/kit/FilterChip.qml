import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// A chip that is on or off (a filter, a condition): filled with its tone when lit.
T.AbstractButton {
    id: chip
    property bool lit: false
    property color tone: Theme.accent
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: 30
    implicitWidth: chipText.implicitWidth + 24
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: lit
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: height / 2
        color: chip.lit ? chip.tone : chip.hovered ? Theme.hover : Theme.sunken
        border.width: chip.visualFocus ? 2 : 1
        border.color: chip.visualFocus ? Theme.text : chip.lit ? chip.tone : Qt.rgba(chip.tone.r, chip.tone.g, chip.tone.b, 0.45)
    }
    contentItem: Text {
        textFormat: Text.PlainText
        id: chipText
        text: chip.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        font.bold: chip.lit
        color: chip.lit ? Theme.textOnAccent : Theme.text
    }
}
