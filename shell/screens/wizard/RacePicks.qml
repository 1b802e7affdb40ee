import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The picks of a race's traits: one titled row of chips per pick (abilities,
// skills, tools, a language, a cantrip, an ancestor). Used by the wizard's race
// step and the hero page.
Column {
    id: picks
    property var rows: []
    signal toggled(string traitId, string kind, string value)
    spacing: Theme.gap
    Repeater {
        model: picks.rows
        Column {
            id: pickRow
            required property var modelData
            width: picks.width
            spacing: 4
            Text {
                width: parent.width
                text: pickRow.modelData.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: pickRow.modelData.options
                    FilterChip {
                        required property var modelData
                        text: modelData.name
                        lit: modelData.picked
                        Accessible.role: pickRow.modelData.single ? Accessible.RadioButton : Accessible.CheckBox
                        onClicked: picks.toggled(pickRow.modelData.traitId, pickRow.modelData.kind, modelData.value)
                    }
                }
            }
        }
    }
}
