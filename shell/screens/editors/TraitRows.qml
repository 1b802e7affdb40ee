import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The trait rows of a form's row list (name, remove, description).
ColumnLayout {
    id: root
    property var editor: null
    property var model: null
    property string list: "traits"
    property string namePlaceholder: ""
    property string textPlaceholder: "Описание черты…"
    property string removeName: "убрать черту"
    spacing: Theme.gapSm
    Layout.fillWidth: true
    // The rows keep the column's width while it is hidden and are placed as they
    // come, so the form's height follows an added row at once (as in a layout).
    Column {
        id: traitColumn
        Layout.fillWidth: true
        width: parent.width
        spacing: Theme.gapSm
        visible: traitRepeater.count > 0
        Repeater {
            id: traitRepeater
            onCountChanged: traitColumn.forceLayout()
            model: root.model
            ColumnLayout {
                id: traitRow
                required property int row
                required property string name
                required property string text
                width: traitColumn.width
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    KTextField {
                        id: traitName
                        Layout.fillWidth: true
                        placeholder: root.namePlaceholder
                        accessibleName: "Название черты " + (traitRow.row + 1)
                        text: traitRow.name
                        field.onTextEdited: root.editor.setRow(root.list, traitRow.row, "name", traitName.text)
                    }
                    KButton {
                        variant: "ghost"
                        iconName: "ra-cancel"
                        iconOnly: true
                        text: root.removeName
                        Accessible.name: root.removeName + " " + (traitRow.row + 1)
                        onClicked: root.editor.removeRow(root.list, traitRow.row)
                    }
                }
                FormArea {
                    rows: 2
                    placeholder: root.textPlaceholder
                    accessibleName: "Описание черты " + (traitRow.row + 1)
                    text: traitRow.text
                    onEdited: (value) => root.editor.setRow(root.list, traitRow.row, "text", value)
                }
            }
        }
    }
}
