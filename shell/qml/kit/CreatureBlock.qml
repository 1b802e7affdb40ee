import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A creature's stat block (the map of creatureStatBlock, with a companion's own
// name, hit points, "активно" and link note when it is one), in the creature's
// school colour. With `hpActions` the hit points get "−" and "+" buttons.
Card {
    id: statBlock
    property var block: ({})
    property bool hpActions: false
    // Shown right under the vitals with `hpActions` (a companion's amount field).
    property Component hpTools: null
    signal stepHp(int delta)

    readonly property string shownName: block.displayName !== undefined ? block.displayName : (block.name || "")
    readonly property bool hasHp: block.hpKnown !== undefined ? block.hpKnown === true
                                                              : block.hp !== undefined && block.hp !== null
    readonly property string hpText: !hasHp ? "—"
                                   : block.hpKnown !== undefined ? block.hpCurrent + "/" + block.hpMax
                                   : block.hp + "/" + block.hp
    readonly property var abilities: block.abilities || []
    readonly property var traits: block.traits || []
    readonly property var actions: block.actions || []
    readonly property var extras: block.extras || []

    accent: block.school ? block.school : "wine"
    Accessible.name: shownName

    // The width the card's column gives its rows, known before the column has laid
    // them out: the grids below size their cells from it, never from their own width.
    readonly property real innerWidth: Math.round(width - 2 * pad)

    // 1. Head.
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: Theme.tint(statBlock.accentColor)
            Icon {
                anchors.centerIn: parent
                name: statBlock.block.icon ? statBlock.block.icon : "ra-wolf-head"
                size: 26
                color: statBlock.accentColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: statBlock.shownName
                    wrapMode: Text.WordWrap
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs22
                    color: Theme.text
                }
                Tag { visible: statBlock.block.summoned === true; text: "активно"; tone: "solid"; tagColor: statBlock.accentColor }
            }
            Text {
                textFormat: Text.PlainText
                visible: text !== ""
                Layout.fillWidth: true
                text: (statBlock.block.kind || "") + (statBlock.block.alignment
                                                     ? ((statBlock.block.kind ? ", " : "") + statBlock.block.alignment) : "")
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                color: Theme.muted
            }
            Text {
                textFormat: Text.PlainText
                visible: text !== ""
                Layout.fillWidth: true
                text: (statBlock.block.size || "") + (statBlock.block.cr && statBlock.block.cr !== "—"
                                                       ? ((statBlock.block.size ? " · " : "") + "ПО " + statBlock.block.cr) : "")
                font.family: Theme.ui
                font.pixelSize: Theme.fs12
                color: Theme.muted
            }
        }
    }

    // 2. Vitals.
    Flow {
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: [{ label: "КД", value: statBlock.block.ac || "—" },
                    { label: "Хиты", value: "" },
                    { label: "Кость", value: statBlock.block.hitDice || "—" },
                    { label: "Скорость", value: statBlock.block.speed || "—" }]
            Column {
                id: vital
                required property var modelData
                spacing: 2
                Text { textFormat: Text.PlainText; text: vital.modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs12; font.bold: true; color: Theme.muted }
                Row {
                    spacing: 6
                    KButton {
                        visible: vital.modelData.label === "Хиты" && statBlock.hpActions && statBlock.hasHp
                        size: "sm"
                        variant: "danger"
                        text: "−"
                        Accessible.name: statBlock.shownName + ": урон 1"
                        onClicked: statBlock.stepHp(-1)
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: vital.modelData.label === "Хиты" ? statBlock.hpText : vital.modelData.value
                        font.family: Theme.numbers
                        font.weight: Font.Bold
                        font.pixelSize: Theme.fs17
                        color: vital.modelData.label === "Хиты" && statBlock.hasHp && statBlock.block.hpCurrent === 0
                               ? Theme.danger : Theme.text
                        Accessible.name: vital.modelData.label + " " + text
                    }
                    KButton {
                        visible: vital.modelData.label === "Хиты" && statBlock.hpActions && statBlock.hasHp
                        size: "sm"
                        text: "+"
                        Accessible.name: statBlock.shownName + ": лечение 1"
                        onClicked: statBlock.stepHp(1)
                    }
                }
            }
        }
    }

    Loader {
        Layout.fillWidth: true
        active: statBlock.hpTools !== null && statBlock.hpActions && statBlock.hasHp
        visible: active
        sourceComponent: statBlock.hpTools
    }

    // 3. Abilities: equal tiles across the block, edges on whole pixels.
    Grid {
        id: abilityGrid
        visible: statBlock.abilities.length > 0
        Layout.fillWidth: true
        columns: statBlock.width < 440 ? 3 : 6
        columnSpacing: 6
        rowSpacing: 6
        readonly property int shown: Math.min(columns, statBlock.abilities.length)
        readonly property real share: (statBlock.innerWidth - columnSpacing * Math.max(0, shown - 1)) / Math.max(1, shown)
        Repeater {
            model: statBlock.abilities
            AbilityTile {
                required property var modelData
                required property int index
                readonly property int column: index % abilityGrid.columns
                width: Math.round(column * (abilityGrid.share + abilityGrid.columnSpacing) + abilityGrid.share)
                       - Math.round(column * (abilityGrid.share + abilityGrid.columnSpacing))
                implicitHeight: 80
                ability: modelData.ability
                score: modelData.score
            }
        }
    }

    // Everything else the record holds (defences, senses, languages…): labels at
    // their own width (at most 180), the values in the rest.
    Grid {
        id: extrasGrid
        visible: statBlock.extras.length > 0
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 10
        rowSpacing: 4
        readonly property real labelColumn: {
            void extrasGrid.children  // read again when rows come and go
            let widest = 0
            for (let i = 0; i < extrasRep.count; i += 2) {
                const label = extrasRep.itemAt(i)
                if (label) widest = Math.max(widest, label.width)
            }
            return widest
        }
        Repeater {
            id: extrasRep
            model: statBlock.extras.length * 2
            Text {
                required property int index
                readonly property var row: statBlock.extras[Math.floor(index / 2)]
                readonly property bool isLabel: index % 2 === 0
                width: isLabel ? Math.min(180, Math.ceil(implicitWidth))
                               : Math.max(0, statBlock.innerWidth - extrasGrid.labelColumn - extrasGrid.columnSpacing)
                text: isLabel ? row.label : row.value
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                font.bold: isLabel
                color: isLabel ? Theme.muted : Theme.text
            }
        }
    }

    // 4. Traits.
    Column {
        Layout.fillWidth: true
        spacing: statBlock.spacing
        visible: traitsRep.count > 0
        Repeater {
            id: traitsRep
            model: statBlock.traits
            Column {
                id: trait
                required property var modelData
                width: parent.width
                // Whole pixels, so the blocks below sit on the pixel grid.
                height: Math.ceil(implicitHeight)
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    visible: trait.modelData.name !== ""
                    width: trait.width
                    text: trait.modelData.name + "."
                    wrapMode: Text.WordWrap
                    font.family: Theme.rule
                    font.weight: Font.Bold
                    font.pixelSize: Theme.fs15
                    color: Theme.text
                }
                RefTextView {
                    width: trait.width
                    ruleText: trait.modelData.text
                    excludeId: statBlock.block.id || ""
                }
            }
        }
    }

    // 5. Actions.
    Column {
        Layout.fillWidth: true
        spacing: statBlock.spacing
        visible: actionsRep.count > 0
        Repeater {
            id: actionsRep
            model: statBlock.actions
            ColumnLayout {
                id: action
                required property var modelData
                width: parent.width
                spacing: 4
                // "Реакции", "Легендарные действия" over the first of their group.
                Text {
                    textFormat: Text.PlainText
                    visible: (action.modelData.section || "") !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: action.modelData.section || ""
                    wrapMode: Text.WordWrap
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs17
                    color: statBlock.accentColor
                    Accessible.role: Accessible.Heading
                }
                Text {
                    textFormat: Text.PlainText
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: action.modelData.sectionNote || ""
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.text
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: action.modelData.name
                        wrapMode: Text.WordWrap
                        font.family: Theme.ui
                        font.weight: Font.Bold
                        font.pixelSize: Theme.fs15
                        color: Theme.text
                    }
                    Tag { text: action.modelData.kindLabel; tone: "outline"; tagColor: statBlock.accentColor }
                }
                Flow {
                    visible: action.modelData.stats.length > 0
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: action.modelData.stats
                        Row {
                            id: stat
                            required property var modelData
                            spacing: 4
                            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: stat.modelData.label; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                            ValuePill {
                                size: "sm"
                                value: stat.modelData.value
                                prefix: stat.modelData.prefix
                                sources: stat.modelData.sources
                                label: (action ? action.modelData.name + ": " : "") + stat.modelData.label
                            }
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: action.modelData.note !== ""
                    Layout.fillWidth: true
                    text: action.modelData.note
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs12
                    color: Theme.danger
                }
                Text {
                    visible: action.modelData.text !== ""
                    Layout.fillWidth: true
                    text: action.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.rule
                    font.pixelSize: Theme.fs15
                    color: Theme.text
                }
            }
        }
    }

    // 6. How the companion is tied to the hero.
    RowLayout {
        visible: (statBlock.block.link || "") !== ""
        Layout.fillWidth: true
        spacing: 6
        Icon { name: "ra-slash-ring"; size: Theme.iconSm; color: statBlock.accentColor; Layout.alignment: Qt.AlignTop }
        Text {
            Layout.fillWidth: true
            text: statBlock.block.link || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            font.italic: true
            color: Theme.muted
        }
    }
}
