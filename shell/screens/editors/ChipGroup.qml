import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A row of toggle chips over the editor's option list `list`; a chip is lit while
// its value is in the form's list under `key`. Values of the record that the list
// does not offer show as lit chips too, so they can be switched off.
ColumnLayout {
    id: root
    property var editor: null
    property string key: ""
    property string list: ""
    property string label: ""
    readonly property var chosen: editor && editor.form[key] !== undefined ? editor.form[key] : []
    readonly property var chips: {
        const base = editor ? editor.options(list) : []
        const out = base.slice()
        for (let i = 0; i < chosen.length; ++i)
            if (!base.some(o => o.value === chosen[i])) out.push({ value: chosen[i], text: chosen[i] })
        return out
    }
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
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.chips
            FilterChip {
                required property var modelData
                text: modelData.text
                lit: root.chosen.indexOf(modelData.value) >= 0
                onClicked: root.editor.toggle(root.key, modelData.value)
            }
        }
    }
}
