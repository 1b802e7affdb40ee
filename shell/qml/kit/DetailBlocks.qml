import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The detail view of a Library record from its display blocks (rule texts with
// links; the record's own name is no link).
Column {
    id: blocksView
    property var blocks: []
    property string excludeId: ""
    // With a label, dice values of stat lines get a roll button ("{label} · {stat}").
    property string rollLabel: ""
    spacing: 8

    Repeater {
        model: blocksView.blocks
        Loader {
            id: block
            required property var modelData
            width: blocksView.width
            sourceComponent: {
                switch (modelData.t) {
                case "text": return textBlock
                case "defs": return defsBlock
                case "line": return lineBlock
                case "caption": return captionBlock
                case "bonuses": return bonusesBlock
                case "chips": return chipsBlock
                case "tags": return tagsBlock
                case "list": return listBlock
                case "section": return sectionBlock
                case "components": return componentsBlock
                case "stats": return statsBlock
                case "status": return statusBlock
                default: return null
                }
            }

            Component {
                id: textBlock
                Column {
                    spacing: 2
                    Text {
                        visible: block.modelData.lead !== undefined
                        width: parent.width
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        text: block.modelData.lead !== undefined ? block.modelData.lead : ""
                        font.family: Theme.rule
                        font.weight: Font.Bold
                        font.pixelSize: Theme.fs15
                        color: Theme.text
                    }
                    RefTextView {
                        visible: block.modelData.rule === true
                        width: parent.width
                        ruleText: block.modelData.rule === true ? block.modelData.text : ""
                        excludeId: blocksView.excludeId
                    }
                    Text {
                        visible: block.modelData.rule !== true
                        width: parent.width
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        text: block.modelData.rule !== true ? block.modelData.text : ""
                        font.family: Theme.rule
                        font.pixelSize: Theme.fs15
                        color: Theme.text
                    }
                }
            }
            Component {
                id: defsBlock
                // Labels at their own width, the values wrapped in the rest.
                Grid {
                    id: defs
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 4
                    readonly property real labelColumn: {
                        void defs.children  // read again when rows come and go
                        let widest = 0
                        for (let i = 0; i < defsRep.count; i += 2) {
                            const label = defsRep.itemAt(i)
                            if (label) widest = Math.max(widest, label.width)
                        }
                        return widest
                    }
                    Repeater {
                        id: defsRep
                        model: block.modelData.rows.length * 2
                        Text {
                            required property int index
                            readonly property var row: block.modelData.rows[Math.floor(index / 2)]
                            width: index % 2 === 0 ? Math.ceil(implicitWidth)
                                                   : Math.max(0, defs.width - defs.labelColumn - defs.columnSpacing)
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                            text: index % 2 === 0 ? row.label : row.value
                            font.family: Theme.ui
                            font.weight: index % 2 === 0 ? Font.Bold : Font.Normal
                            font.pixelSize: Theme.fs13
                            color: index % 2 === 0 ? Theme.muted : Theme.text
                        }
                    }
                }
            }
            Component {
                id: lineBlock
                Text { wrapMode: Text.WordWrap; textFormat: Text.PlainText; text: block.modelData.text; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
            }
            Component {
                id: captionBlock
                Text { topPadding: 4; wrapMode: Text.WordWrap; textFormat: Text.PlainText; text: block.modelData.text; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs12; font.capitalization: Font.AllUppercase; color: Theme.muted }
            }
            Component {
                id: bonusesBlock
                Flow {
                    spacing: 12
                    Repeater {
                        model: block.modelData.items
                        Column {
                            required property var modelData
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: modelData.value; font.family: Theme.numbers; font.weight: Font.Bold; font.pixelSize: Theme.fs22; color: Theme.text }
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                        }
                    }
                }
            }
            Component {
                id: chipsBlock
                ColumnLayout {
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: block.modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: block.modelData.items
                            Chip { required property string modelData; text: modelData; typed: block.modelData.level !== "condition" }
                        }
                    }
                }
            }
            Component {
                id: tagsBlock
                Flow {
                    spacing: 6
                    Repeater {
                        model: block.modelData.items
                        Tag { required property string modelData; text: modelData; tone: "neutral"; tagColor: Theme.muted }
                    }
                }
            }
            Component {
                id: listBlock
                Column {
                    spacing: 2
                    Repeater {
                        model: block.modelData.items
                        Text { required property string modelData; width: parent.width; wrapMode: Text.WordWrap; textFormat: Text.PlainText; text: "• " + modelData; font.family: Theme.rule; font.pixelSize: Theme.fs15; color: Theme.text }
                    }
                }
            }
            Component {
                id: sectionBlock
                ColumnLayout {
                    id: section
                    property bool expanded: block.modelData.collapsed !== true
                    spacing: 4
                    KButton {
                        variant: "ghost"
                        size: "sm"
                        text: (section.expanded ? "▾ " : "▸ ") + block.modelData.title
                        onClicked: section.expanded = !section.expanded
                    }
                    Loader {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        active: section.expanded
                        visible: section.expanded
                        source: Qt.resolvedUrl("DetailBlocks.qml")
                        onLoaded: {
                            item.blocks = block.modelData.blocks
                            item.excludeId = blocksView.excludeId
                        }
                    }
                }
            }
            Component {
                id: componentsBlock
                Flow {
                    spacing: 8
                    Repeater {
                        model: block.modelData.items
                        Tag { required property var modelData; text: modelData.label + " — " + modelData.hint; tone: "outline"; tagColor: Theme.accent }
                    }
                }
            }
            Component {
                id: statsBlock
                Flow {
                    spacing: 12
                    Repeater {
                        model: block.modelData.items
                        Row {
                            id: statLine
                            required property var modelData
                            readonly property bool rollable: blocksView.rollLabel !== "" && typeof modelData.value === "string"
                                                             && App.rolls.canRoll(modelData.value)
                            spacing: 4
                            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: statLine.modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                            ValuePill { anchors.verticalCenter: parent.verticalCenter; size: "sm"; value: statLine.modelData.value; prefix: statLine.modelData.prefix; sources: statLine.modelData.sources; label: statLine.modelData.label }
                            KButton {
                                visible: statLine.rollable
                                anchors.verticalCenter: parent.verticalCenter
                                size: "sm"
                                variant: "ghost"
                                iconOnly: true
                                iconName: "ra-perspective-dice-six"
                                text: "бросить " + statLine.modelData.label + " " + statLine.modelData.value
                                onClicked: App.rolls.rollFormula(blocksView.rollLabel + " · " + statLine.modelData.label, statLine.modelData.value)
                            }
                        }
                    }
                }
            }
            Component {
                id: statusBlock
                Flow {
                    spacing: 8
                    StatusBadge { visible: block.modelData.status !== ""; status: block.modelData.status !== "" ? block.modelData.status : "open"; unlockLevel: block.modelData.unlockLevel }
                    Tag { visible: block.modelData.concentration === true; text: "Концентрация"; tone: "outline"; tagColor: Theme.accent }
                    Tag { visible: block.modelData.ritual === true; text: "Ритуал"; tone: "outline"; tagColor: Theme.accent }
                }
            }
        }
    }
}
