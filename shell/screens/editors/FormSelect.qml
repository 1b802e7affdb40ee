import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A labelled drop-down of an editor's form over the editor's option list `list`;
// picking writes the value under `key`.
LabeledSelect {
    id: root
    property var editor: null
    property string key: ""
    property string list: ""
    options: editor && list !== "" ? editor.options(list) : []
    value: editor && editor.form[key] !== undefined ? editor.form[key] : ""
    onPicked: (v) => root.editor.set(root.key, v)
}
