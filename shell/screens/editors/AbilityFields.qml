import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The six ability fields of a form in three columns ("СИЛ" … "ХАР"): the form's own
// (no `list`) or those of row `row` of the row list `list` (a subrace's bonuses).
Grid {
    id: grid
    property var editor: null
    property string placeholder: ""
    property string list: ""
    property int row: 0
    property var values: ({})
    Layout.fillWidth: true
    columns: 3
    columnSpacing: Theme.gapSm
    rowSpacing: Theme.gapSm
    verticalItemAlignment: Grid.AlignVCenter
    // A cell's width with its edges on whole pixels, as a layout places them.
    function cellWidth(column) {
        const step = (width - (columns - 1) * columnSpacing) / columns + columnSpacing
        return Math.round((column + 1) * step - columnSpacing) - Math.round(column * step)
    }
    Repeater {
        model: [{ key: "str", label: "СИЛ" }, { key: "dex", label: "ЛОВ" }, { key: "con", label: "ТЕЛ" },
                { key: "int", label: "ИНТ" }, { key: "wis", label: "МДР" }, { key: "cha", label: "ХАР" }]
        KTextField {
            id: abilityField
            required property var modelData
            required property int index
            width: grid.cellWidth(index % grid.columns)
            label: modelData.label
            placeholder: grid.placeholder
            accessibleName: grid.list === "" ? modelData.label : modelData.label + " подрасы " + (grid.row + 1)
            text: {
                const source = grid.list === "" ? (grid.editor ? grid.editor.form : {}) : grid.values
                return source && source[modelData.key] !== undefined ? source[modelData.key] : ""
            }
            field.onTextEdited: {
                if (grid.list === "") grid.editor.set(modelData.key, abilityField.text)
                else grid.editor.setRow(grid.list, grid.row, modelData.key, abilityField.text)
            }
        }
    }
}
