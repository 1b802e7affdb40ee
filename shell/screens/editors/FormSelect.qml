import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A labelled drop-down of an editor's form over the editor's option list `list`
// (or given `options`); picking writes the value under `key`.
ColumnLayout {
    id: root
    property var editor: null
    property string key: ""
    property string list: ""
    property string label: ""
    property var options: editor && list !== "" ? editor.options(list) : []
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
        value: root.editor && root.editor.form[root.key] !== undefined ? root.editor.form[root.key] : ""
        accessibleName: root.label
        onPicked: (value) => root.editor.set(root.key, value)
    }
}
