import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The six ability fields of a form in three columns ("СИЛ" … "ХАР").
GridLayout {
    id: grid
    property var editor: null
    property string placeholder: ""
    Layout.fillWidth: true
    columns: 3
    columnSpacing: Theme.gapSm
    rowSpacing: Theme.gapSm
    Repeater {
        model: [{ key: "str", label: "СИЛ" }, { key: "dex", label: "ЛОВ" }, { key: "con", label: "ТЕЛ" },
                { key: "int", label: "ИНТ" }, { key: "wis", label: "МДР" }, { key: "cha", label: "ХАР" }]
        FormField {
            required property var modelData
            editor: grid.editor
            key: modelData.key
            label: modelData.label
            placeholder: grid.placeholder
            Layout.preferredWidth: 1
        }
    }
}
