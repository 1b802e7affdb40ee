import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// One-line input with an optional label, hint, error and adornments. An error
// replaces the hint and marks the field invalid; numeric fields are centred and
// accept digits only.
ColumnLayout {
    id: root
    property string label: ""
    property string hint: ""
    property string error: ""
    property string placeholder: ""
    property string leadingIcon: ""
    property string trailing: ""
    property bool numeric: false
    property alias text: input.text
    property alias field: input
    property string accessibleName: label !== "" ? label : placeholder
    signal accepted()
    signal downPressed()
    signal upPressed()
    spacing: 4

    Text {
        textFormat: Text.PlainText
        visible: root.label !== ""
        text: root.label
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        font.bold: true
        color: Theme.muted
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: Theme.control
        implicitWidth: 200
        radius: Theme.radiusSm
        color: Theme.sunken
        border.width: input.activeFocus || root.error !== "" ? 2 : 1
        border.color: root.error !== "" ? Theme.danger : input.activeFocus ? Theme.accent : Theme.hairline

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            Icon {
                visible: root.leadingIcon !== ""
                name: root.leadingIcon
                size: Theme.iconSm
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                T.TextField {
                    id: input
                    anchors.fill: parent
                    verticalAlignment: TextInput.AlignVCenter
                    horizontalAlignment: root.numeric ? TextInput.AlignHCenter : TextInput.AlignLeft
                    inputMethodHints: root.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
                    validator: root.numeric ? digits : null
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    color: Theme.text
                    selectionColor: Theme.accentSoft
                    selectedTextColor: Theme.text
                    placeholderText: root.placeholder
                    placeholderTextColor: Theme.faint
                    selectByMouse: true
                    Accessible.name: root.accessibleName
                    onAccepted: root.accepted()
                    Keys.onDownPressed: root.downPressed()
                    Keys.onUpPressed: root.upPressed()
                    IntValidator { id: digits; bottom: -9999; top: 99999 }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.fill: parent
                    visible: input.text === "" && root.placeholder !== ""
                    text: root.placeholder
                    font: input.font
                    color: Theme.faint
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: root.numeric ? Text.AlignHCenter : Text.AlignLeft
                }
            }
            Text {
                textFormat: Text.PlainText
                visible: root.trailing !== ""
                text: root.trailing
                font.family: Theme.ui
                font.pixelSize: Theme.fs12
                color: Theme.faint
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        visible: root.error !== "" || root.hint !== ""
        Layout.fillWidth: true
        text: root.error !== "" ? root.error : root.hint
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs12
        color: root.error !== "" ? Theme.danger : Theme.muted
    }
}
