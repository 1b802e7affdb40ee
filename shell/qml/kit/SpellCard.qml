import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A spell: source tag, school coin, name, concentration and ritual marks; the
// level, school, action type and status; stat pills (with a dice button when a
// roll action is given); the details grid; the text and tags. With an open
// action the whole card is a button.
T.AbstractButton {
    id: card
    property string name: ""
    property int level: 0
    property string school: "evocation"
    property string status: ""
    property int unlockLevel: 0
    property string actionType: ""
    property bool concentration: false
    property bool ritual: false
    property var stats: []          // [{label, value, prefix, sources}]
    property bool canRoll: false
    property bool canOpen: false
    property var details: ({})      // {time, range, components, duration}
    property var tags: []           // [{text, color}]
    property string source: "SRD"
    property string spellText: ""
    // The spell's own id: its name in its text is no link.
    property string excludeId: ""
    property bool compact: false
    signal rollStat(string label, string value)
    signal opened()

    readonly property color tone: Theme.school(Kit.schoolKey(school))
    enabled: true
    hoverEnabled: canOpen
    focusPolicy: canOpen ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: 320
    implicitHeight: body.implicitHeight + 28
    Accessible.role: canOpen ? Accessible.Button : Accessible.Grouping
    Accessible.name: name
    onClicked: if (canOpen) opened()
    Keys.onSpacePressed: if (canOpen) opened()
    Keys.onReturnPressed: if (canOpen) opened()

    background: Rectangle {
        radius: Theme.radius
        color: card.canOpen && card.hovered ? Theme.hover : Theme.raised
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Theme.accent : Theme.hairline
        Rectangle {
            width: 4
            radius: 2
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 10
            color: card.tone
        }
    }
    contentItem: Item {}

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 24
        anchors.rightMargin: 14
        anchors.topMargin: 14
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SchoolBadge { school: card.school; form: "coin"; size: 24 }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.name
                elide: Text.ElideRight
                font.family: Theme.display
                font.weight: Font.DemiBold
                font.pixelSize: Theme.fs22
                color: Theme.text
            }
            Tag {
                visible: card.concentration
                text: "К"
                tone: "outline"
                tagColor: Theme.accent
                HoverHandler { id: kHover }
                Tip { visible: kHover.hovered; text: "Концентрация" }
            }
            Tag {
                visible: card.ritual
                text: "Р"
                tone: "outline"
                tagColor: Theme.accent
                HoverHandler { id: rHover }
                Tip { visible: rHover.hovered; text: "Ритуал" }
            }
            Tag {
                text: card.source
                tone: "outline"
                tagColor: card.source === "SRD" ? Theme.faint : Theme.gold
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: [Kit.levelLine(card.level), Kit.schoolName(card.school), Kit.actionLabel(card.actionType)]
                      .filter(s => s !== "").join(" · ")
                elide: Text.ElideRight
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                color: Theme.muted
            }
            StatusBadge {
                visible: card.status !== ""
                status: card.status !== "" ? card.status : "open"
                unlockLevel: card.unlockLevel
            }
        }

        Flow {
            Layout.fillWidth: true
            visible: card.stats.length > 0
            spacing: 10
            Repeater {
                model: card.stats
                Row {
                    required property var modelData
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.label
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs12
                        color: Theme.muted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    ValuePill {
                        size: "sm"
                        value: modelData.value
                        prefix: modelData.prefix !== undefined ? modelData.prefix : ""
                        sources: modelData.sources !== undefined ? modelData.sources : []
                        label: modelData.label
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KButton {
                        visible: card.canRoll && Kit.hasDice(String(modelData.value))
                        size: "sm"
                        variant: "ghost"
                        iconOnly: true
                        iconName: "ra-perspective-dice-six"
                        text: "Бросить: " + modelData.label
                        onClicked: card.rollStat(modelData.label, String(modelData.value))
                        HoverHandler { id: diceHover }
                        Tip { visible: diceHover.hovered; text: "Бросить: " + modelData.label }
                    }
                }
            }
        }

        // Time, range, components, duration: two to a row, the width shared between
        // the columns in proportion to their widest entries, edges on whole pixels.
        Grid {
            id: detailsGrid
            Layout.fillWidth: true
            visible: !card.compact && (card.details.time || card.details.range || card.details.components || card.details.duration) ? true : false
            columns: 2
            columnSpacing: 12
            rowSpacing: 2
            verticalItemAlignment: Grid.AlignVCenter
            readonly property var cells: {
                void detailsGrid.children  // read again when entries come and go
                const widths = []
                for (let i = 0; i < detailsRep.count; ++i) {
                    const entry = detailsRep.itemAt(i)
                    const c = i % columns
                    if (widths.length <= c) widths.push(0)
                    if (entry) widths[c] = Math.max(widths[c], Math.ceil(entry.implicitWidth))
                }
                const sum = widths.reduce((a, b) => a + b, 0)
                // The column's width, not the grid's own: that follows its cells until
                // the column has laid it out.
                const avail = Math.round(body.width) - columnSpacing * Math.max(0, widths.length - 1)
                let shares
                if (avail <= 0) shares = widths.map(() => 0)
                else if (sum <= 0) shares = widths.map(() => avail / widths.length)
                else if (avail >= sum) shares = widths.map(w => w * avail / sum)
                else {
                    // Too narrow: the wider column gives up more.
                    const f = widths.map(w => w * Math.pow(avail / sum, w / sum))
                    const fs = f.reduce((a, b) => a + b, 0)
                    shares = f.map(x => avail * x / fs)
                }
                const out = []
                let pos = 0
                for (let c = 0; c < shares.length; ++c) {
                    out.push(Math.round(pos + shares[c]) - Math.round(pos))
                    pos += shares[c] + columnSpacing
                }
                return out
            }
            Repeater {
                id: detailsRep
                model: [["Время", card.details.time], ["Дистанция", card.details.range],
                        ["Компоненты", card.details.components], ["Длительность", card.details.duration]]
                        .filter(p => p[1] !== undefined && p[1] !== "")
                Column {
                    required property var modelData
                    required property int index
                    width: detailsGrid.cells[index % detailsGrid.columns] ?? implicitWidth
                    Text {
                        textFormat: Text.PlainText
                        text: modelData[0]
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs12
                        color: Theme.faint
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData[1]
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs13
                        color: Theme.text
                    }
                }
            }
        }

        RefTextView {
            Layout.fillWidth: true
            visible: card.spellText !== ""
            ruleText: card.spellText
            excludeId: card.excludeId
            clampLines: card.compact ? 2 : 0
        }

        Flow {
            Layout.fillWidth: true
            visible: card.tags.length > 0
            spacing: 6
            Repeater {
                model: card.tags
                Tag {
                    required property var modelData
                    text: modelData.text
                    tone: modelData.color !== undefined ? "outline" : "neutral"
                    tagColor: modelData.color !== undefined ? modelData.color : Theme.muted
                }
            }
        }
        Item { implicitHeight: 0 }
    }
}
