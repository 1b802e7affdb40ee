import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// One-line input with an optional label, hint, error and adornments. An error
// replaces the hint and marks the field invalid; numeric fields are centred, read
// what is typed as every number field does (NumberValidator) and say so when it
// is not a number.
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
    // A numeric field holding text that is no number.
    readonly property bool unreadable: numeric && input.text.trim() !== "" && !input.acceptableInput
    readonly property string shownError: error !== "" ? error : unreadable ? "Не число — введите цифры." : ""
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
        border.width: input.activeFocus || root.shownError !== "" ? 2 : 1
        border.color: root.shownError !== "" ? Theme.danger : input.activeFocus ? Theme.accent : Theme.hairline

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
                    inputMethodHints: root.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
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
                    NumberValidator { id: digits }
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
        visible: root.shownError !== "" || root.hint !== ""
        Layout.fillWidth: true
        text: root.shownError !== "" ? root.shownError : root.hint
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs12
        color: root.shownError !== "" ? Theme.danger : Theme.muted
    }
}
