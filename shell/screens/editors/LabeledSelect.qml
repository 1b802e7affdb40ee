import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A caption over a drop-down (inside row lists, where the value is the row's).
ColumnLayout {
    id: root
    property string label: ""
    property var options: []
    property string value: ""
    property string accessibleName: label
    signal picked(string value)
    spacing: 4
    Layout.fillWidth: true
    Text {
        textFormat: Text.PlainText
        visible: root.label !== ""
        text: root.label
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        font.bold: true
        color: Theme.muted
    }
    KSelect {
        Layout.fillWidth: true
        options: root.options
        allowEmpty: false
        value: root.value
        accessibleName: root.accessibleName
        onPicked: (v) => root.picked(v)
    }
}
