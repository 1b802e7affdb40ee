import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The growth choices of a hero, one kind per list: "improvements" (an ability score
// improvement per class level: "+2 к одной", "+1 к двум" or a feat), "expertise"
// (the skills an expertise feature doubles) or "skills" (the skill a later class
// gives). `rows` is the view-model's list of that kind, `actions` the view-model
// that stores the choices. A Column, not a layout: a positioner lets go of a
// removed row at once.
Column {
    id: list
    property string kind: "improvements"
    property var rows: []
    property var actions: null
    spacing: Theme.gapSm

    component Note: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        color: Theme.muted
    }

    // Ability score improvements.
    Repeater {
        model: list.kind === "improvements" ? list.rows : []
        ColumnLayout {
            id: row
            required property var modelData
            width: list.width
            spacing: 4
            Note { text: row.modelData.label; color: Theme.text; font.weight: Font.DemiBold }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                KSelect {
                    width: Math.min(170, list.width)
                    accessibleName: "Увеличение " + row.modelData.label
                    options: row.modelData.modes
                    value: row.modelData.mode
                    onPicked: v => list.actions.setImprovement(row.modelData.classRef, row.modelData.level, v,
                                                               row.modelData.first, row.modelData.second)
                }
                KSelect {
                    visible: row.modelData.mode === "plus2" || row.modelData.mode === "plus1"
                    width: Math.min(160, list.width)
                    accessibleName: "Характеристика " + row.modelData.label
                    placeholder: "— выберите —"
                    options: row.modelData.abilities
                    value: row.modelData.first
                    onPicked: v => list.actions.setImprovement(row.modelData.classRef, row.modelData.level,
                                                               row.modelData.mode, v, row.modelData.second)
                }
                KSelect {
                    visible: row.modelData.mode === "plus1"
                    width: Math.min(160, list.width)
                    accessibleName: "Вторая характеристика " + row.modelData.label
                    placeholder: "— выберите —"
                    options: row.modelData.abilities
                    value: row.modelData.second
                    onPicked: v => list.actions.setImprovement(row.modelData.classRef, row.modelData.level,
                                                               row.modelData.mode, row.modelData.first, v)
                }
            }
            Note { visible: text !== ""; text: row.modelData.note }
        }
    }

    // Expertise picks.
    Repeater {
        model: list.kind === "expertise" ? list.rows : []
        ColumnLayout {
            id: slot
            required property var modelData
            width: list.width
            spacing: 4
            Note { text: slot.modelData.label; color: Theme.text; font.weight: Font.DemiBold }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: slot.modelData.picks
                    KSelect {
                        required property var modelData
                        width: Math.min(200, (list.width - 6) / 2)
                        accessibleName: slot.modelData.label + " " + (modelData.pick + 1)
                        placeholder: "— навык —"
                        options: slot.modelData.options
                        value: modelData.value
                        onPicked: v => list.actions.setExpertise(slot.modelData.slot, modelData.pick, v)
                    }
                }
            }
        }
    }

    // Skills and tools of classes taken after the first.
    Repeater {
        model: list.kind === "skills" ? list.rows : []
        ColumnLayout {
            id: skill
            required property var modelData
            width: list.width
            spacing: 4
            Note { text: skill.modelData.label; color: Theme.text; font.weight: Font.DemiBold }
            KSelect {
                Layout.fillWidth: true
                Layout.maximumWidth: 320
                accessibleName: skill.modelData.label
                placeholder: skill.modelData.kind === "tool" ? "— инструмент —" : "— навык —"
                options: skill.modelData.options
                value: skill.modelData.picked
                onPicked: v => list.actions.setMulticlassSkill(skill.modelData.classRef, skill.modelData.kind, v)
            }
        }
    }
}
