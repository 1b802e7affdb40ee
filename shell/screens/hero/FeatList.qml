import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A list of feats: name (opens the text past two lines), take or drop, the
// requirement and grants, the ability pick of a taken feat and, where the list
// allows, its spell plan. `actions` is the view-model that stores the choices.
// A Column, not a layout: a positioner lets go of a removed row at once.
Column {
    id: list
    property var rows: null
    property var actions: null
    property bool spellsHere: true
    // The wizard has no hero open to come back to: no way into the knowledge base.
    property bool knowledgeLink: true
    spacing: Theme.gap

    component Note: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        color: Theme.muted
    }
    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs15
        color: Theme.text
    }
    component Caption: Text {
        Layout.fillWidth: true
        Layout.topMargin: 4
        textFormat: Text.PlainText
        font.family: Theme.ui
        font.pixelSize: Theme.fs12
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        color: Theme.muted
    }

    Repeater {
        model: list.rows
        ColumnLayout {
            id: featRow
            required property string featId
            required property string name
            required property string text
            required property string prerequisite
            required property string grants
            required property bool chosen
            required property string abilityLead
            required property var abilities
            required property bool hasSpellPlan
            required property var plan
            property bool unfolded: false
            width: list.width
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                T.AbstractButton {
                    id: featHead
                    Layout.fillWidth: true
                    implicitHeight: Math.max(Theme.controlSm, featName.implicitHeight + 8)
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: featRow.name
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: featRow.unfolded = !featRow.unfolded
                    background: Rectangle { radius: Theme.radiusXs; color: featHead.hovered ? Theme.hover : "transparent"; border.width: featHead.visualFocus ? 2 : 0; border.color: Theme.accent }
                    contentItem: Item {}
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 4
                        Text { id: featName; Layout.fillWidth: true; text: featRow.name; textFormat: Text.PlainText; wrapMode: Text.WordWrap; font.family: Theme.ui; font.pixelSize: Theme.fs15; font.weight: Font.DemiBold; color: Theme.text }
                        Text { text: "›"; textFormat: Text.PlainText; font.family: Theme.ui; font.pixelSize: Theme.fs17; color: Theme.muted; rotation: featRow.unfolded ? 90 : 0 }
                    }
                }
                KButton {
                    size: "sm"
                    variant: featRow.chosen ? "secondary" : "primary"
                    iconName: featRow.chosen ? "" : "ra-plus"
                    text: featRow.chosen ? "Убрать" : "Взять"
                    Accessible.name: text + ": " + featRow.name
                    onClicked: list.actions.toggleFeat(featRow.featId)
                }
            }
            RefTextView {
                id: featText
                Layout.fillWidth: true
                ruleText: featRow.text
                excludeId: featRow.featId
                rollLabel: featRow.name
                font.pixelSize: Theme.fs13
                // Folded: the first two lines only. Rich text reports neither its
                // wrapped line count nor a settled implicit height, so the laid-out
                // height and the font's line spacing decide.
                clip: true
                Layout.preferredHeight: featRow.unfolded ? contentHeight
                                                         : Math.min(contentHeight, Math.ceil(foldMetrics.height * lineHeight * 2))
                FontMetrics { id: foldMetrics; font: featText.font }
            }
            KButton {
                visible: featRow.unfolded && list.knowledgeLink
                size: "sm"
                variant: "ghost"
                text: "Читать в Базе знаний ›"
                Accessible.name: "Читать в Базе знаний: " + featRow.name
                onClicked: App.nav.openKnowledge("feats", featRow.featId)
            }
            RowLayout {
                visible: featRow.prerequisite !== ""
                spacing: 4
                Icon { name: "ra-padlock"; size: Theme.iconSm; color: Theme.muted }
                Note { text: "Требование: " + featRow.prerequisite }
            }
            Note { visible: featRow.grants !== ""; text: "Даёт: " + featRow.grants }
            Flow {
                visible: featRow.abilityLead !== ""
                Layout.fillWidth: true
                spacing: 6
                Line { width: implicitWidth; Layout.fillWidth: false; text: featRow.abilityLead; font.pixelSize: Theme.fs13 }
                Repeater {
                    model: featRow.abilities
                    KButton {
                        required property var modelData
                        size: "sm"
                        variant: modelData.picked ? "primary" : "secondary"
                        text: modelData.label
                        Accessible.name: featRow.name + ": " + modelData.label
                        onClicked: list.actions.setFeatAbility(featRow.featId, modelData.key)
                    }
                }
                Note {
                    width: implicitWidth
                    Layout.fillWidth: false
                    visible: featRow.abilities.every(a => !a.picked)
                    text: "выберите"
                    color: Theme.gold
                }
            }
            // The feat's spells.
            ColumnLayout {
                visible: featRow.hasSpellPlan
                Layout.fillWidth: true
                spacing: 4
                Flow {
                    visible: featRow.plan.chooseClass === true
                    Layout.fillWidth: true
                    spacing: 6
                    Line { width: implicitWidth; Layout.fillWidth: false; text: "Список класса"; font.pixelSize: Theme.fs13 }
                    Repeater {
                        model: featRow.plan.classes !== undefined ? featRow.plan.classes : []
                        KButton {
                            required property var modelData
                            size: "sm"
                            variant: modelData.value === featRow.plan.classRef ? "primary" : "secondary"
                            text: modelData.text
                            Accessible.name: featRow.name + ": список класса " + modelData.text
                            onClicked: list.actions.setFeatClass(featRow.featId, modelData.value)
                        }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 4
                    visible: planSections.count > 0
                    Repeater {
                        id: planSections
                        model: featRow.plan.sections !== undefined ? featRow.plan.sections : []
                        ColumnLayout {
                            id: planSection
                            required property var modelData
                            width: parent.width
                            spacing: 4
                            Caption { text: planSection.modelData.title }
                            Column {
                                Layout.fillWidth: true
                                spacing: 4
                                visible: planSlots.count > 0
                                Repeater {
                                    id: planSlots
                                    model: planSection.modelData.slots
                                    KSelect {
                                        required property var modelData
                                        width: parent.width
                                        accessibleName: modelData.label
                                        options: modelData.options
                                        value: modelData.picked
                                        onPicked: v => list.actions.setFeatSpell(featRow.featId, modelData.kind, modelData.index, v)
                                    }
                                }
                            }
                        }
                    }
                }
                Note { visible: text !== ""; text: featRow.plan.note !== undefined ? featRow.plan.note : "" }
            }
            Separator { Layout.fillWidth: true }
        }
    }
}
