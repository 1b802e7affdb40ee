import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A one-line field of an editor's form: shows the form's value under `key` and
// hands every keystroke to the editor (which filters digits where the form says
// so); a formula error of the field shows under it.
KTextField {
    id: f
    property var editor: null
    property string key: ""
    Layout.fillWidth: true
    text: editor && editor.form[key] !== undefined ? editor.form[key] : ""
    error: editor && editor.errors[key] !== undefined ? editor.errors[key] : ""
    field.onTextEdited: editor.set(key, f.text)
}
