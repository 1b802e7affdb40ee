import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The conditions card "Состояния": the active conditions as lit chips (a tap takes
// one off), every condition of the Library in edit mode, and each active one's rule.
Card {
    id: panel
    required property var card
    Layout.fillWidth: true
    title: "Состояния"

    trailing: [
        KButton {
            size: "sm"
            variant: "ghost"
            text: panel.card.editing ? "✓ Готово" : "+ Состояние"
            Accessible.name: panel.card.editing ? "Готово" : "Состояние"
            onClicked: panel.card.editing = !panel.card.editing
        }
    ]

    Text {
        visible: panel.card.active.count === 0 && !panel.card.editing
        text: "Нет активных состояний."
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        color: Theme.muted
    }
    Flow {
        visible: panel.card.active.count > 0
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: panel.card.active
            FilterChip {
                required property string conditionId
                required property string name
                text: name
                lit: true
                onClicked: panel.card.toggle(conditionId)
            }
        }
    }
    Flow {
        visible: panel.card.editing
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: panel.card.all
            FilterChip {
                required property string conditionId
                required property string name
                required property bool on
                text: name
                lit: on
                onClicked: panel.card.toggle(conditionId)
            }
        }
    }
    // Exhaustion is a level 0..6, set here; what the level does, below.
    ColumnLayout {
        visible: panel.card.exhaustion > 0 || panel.card.editing
        Layout.fillWidth: true
        spacing: 4
        RowLayout {
            spacing: 8
            Accessible.role: Accessible.Grouping
            Accessible.name: "Уровень истощения"
            Text { textFormat: Text.PlainText; text: "Истощение"; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs13; color: Theme.text }
            KButton { size: "sm"; text: "−"; Accessible.name: "снизить истощение"; enabled: panel.card.exhaustion > 0; onClicked: panel.card.setExhaustion(panel.card.exhaustion - 1) }
            Text {
                textFormat: Text.PlainText
                text: panel.card.exhaustion + " / 6"
                font.family: Theme.numbers
                font.weight: Font.Bold
                font.pixelSize: Theme.fs17
                color: panel.card.exhaustion > 0 ? Theme.danger : Theme.text
                Accessible.name: "истощение " + panel.card.exhaustion + " из 6"
            }
            KButton { size: "sm"; text: "+"; Accessible.name: "повысить истощение"; enabled: panel.card.exhaustion < 6; onClicked: panel.card.setExhaustion(panel.card.exhaustion + 1) }
        }
        Text {
            textFormat: Text.PlainText
            visible: text !== ""
            Layout.fillWidth: true
            text: panel.card.exhaustionText
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: Theme.muted
        }
    }
    // Each active condition's rule.
    Column {
        id: rules
        Layout.fillWidth: true
        spacing: panel.spacing
        visible: ruleRepeater.count > 0
        Repeater {
            id: ruleRepeater
            model: panel.card.active
            Column {
                id: rule
                required property string conditionId
                required property string name
                required property string text
                width: rules.width
                height: Math.ceil(implicitHeight)  // whole pixels, so the rules below stay on the pixel grid
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    width: rule.width
                    text: rule.name + "."
                    font.family: Theme.rule
                    font.weight: Font.Bold
                    font.pixelSize: Theme.fs15
                    color: Theme.text
                }
                RefTextView {
                    width: rule.width
                    ruleText: rule.text
                    excludeId: rule.conditionId
                }
            }
        }
    }
}
