import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// The roll dock of an open hero: the log panel (free roll, statistics, the
// records) over a bar with the roll mode and the latest roll.
Item {
    id: dock
    readonly property var rolls: App.rolls
    // The window's height, for the panel's limit.
    property real windowHeight: 800
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 6

        Rectangle {
            id: panel
            visible: dock.rolls.open
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(panelBody.implicitHeight + 20, dock.windowHeight * 0.42)
            radius: Theme.radius
            color: Theme.raised
            border.width: 1
            border.color: Theme.hairlineStrong
            Accessible.role: Accessible.List
            Accessible.name: "журнал бросков"

            Flickable {
                id: logFlick
                anchors.fill: parent
                anchors.margins: 10
                contentHeight: panelBody.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: ScrollBarK { id: logBar }

                ColumnLayout {
                    id: panelBody
                    // The scrollbar, when there is one, has its own lane beside the totals.
                    width: parent.width - (logFlick.contentHeight > logFlick.height ? logBar.implicitWidth + 4 : 0)
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        KTextField {
                            id: free
                            Layout.fillWidth: true
                            placeholder: "свой бросок: 2к6+3"
                            accessibleName: "свободный бросок кубиков"
                            onAccepted: if (dock.rolls.freeRoll(text)) text = ""
                        }
                        KButton {
                            text: "Бросить"
                            iconName: "ra-perspective-dice-six"
                            enabled: dock.rolls.canRoll(free.text)
                            onClicked: if (dock.rolls.freeRoll(free.text)) free.text = ""
                        }
                    }

                    Text {
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: dock.rolls.error
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs12
                        color: Theme.danger
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        visible: dock.rolls.statRolls > 0
                        spacing: 10
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: ["Бросков: " + dock.rolls.statRolls, "нат20: " + dock.rolls.statNat20,
                                   "нат1: " + dock.rolls.statNat1, dock.rolls.averageText].filter(s => s !== "").join("   ")
                            wrapMode: Text.WordWrap
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs12
                            color: Theme.muted
                        }
                        KButton {
                            size: "sm"
                            variant: "ghost"
                            text: "сбросить"
                            onClicked: dock.rolls.resetStats()
                        }
                    }

                    Column {
                        Layout.fillWidth: true
                        spacing: 8
                        visible: rollRows.count > 0
                        Repeater {
                            id: rollRows
                            model: dock.rolls
                            RowLayout {
                                required property string label
                                required property string detail
                                required property int total
                                required property string crit
                                width: parent.width
                                spacing: 10
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Text {
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                        text: label
                                        elide: Text.ElideRight
                                        font.family: Theme.ui
                                        font.pixelSize: Theme.fs13
                                        color: Theme.text
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                        text: detail
                                        elide: Text.ElideRight
                                        font.family: Theme.dice
                                        font.pixelSize: Theme.fs12
                                        color: Theme.muted
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: total
                                    font.family: Theme.numbers
                                    font.weight: Font.Bold
                                    font.pixelSize: Theme.fs22
                                    color: crit === "nat20" ? Theme.gold : crit === "nat1" ? Theme.danger : Theme.text
                                }
                            }
                        }
                    }

                    KButton {
                        visible: dock.rolls.count > 0
                        size: "sm"
                        variant: "ghost"
                        text: "Очистить журнал"
                        onClicked: dock.rolls.clear()
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 12
            radius: Theme.radius
            // Opaque whatever the roll: the tint of a natural 1 or 20 lies over the
            // raised colour, so the page never shows through the label.
            color: Theme.raised
            border.width: 1
            border.color: dock.rolls.lastCrit === "nat20" ? Theme.gold : dock.rolls.lastCrit === "nat1" ? Theme.danger : Theme.hairlineStrong
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: parent.radius - 1
                color: dock.rolls.lastCrit === "nat20" ? Theme.goldSoft : dock.rolls.lastCrit === "nat1" ? Theme.dangerSoft : "transparent"
            }

            RowLayout {
                id: bar
                anchors.fill: parent
                anchors.margins: 6
                spacing: 8
                Segmented {
                    size: "sm"
                    accessibleName: "режим броска"
                    options: [{ value: "normal", label: "Обычно" }, { value: "advantage", label: "Преим." },
                              { value: "disadvantage", label: "Помеха" }]
                    current: dock.rolls.mode
                    onActivated: value => dock.rolls.mode = value
                }
                T.AbstractButton {
                    id: latest
                    Layout.fillWidth: true
                    implicitHeight: Theme.controlSm
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: dock.rolls.count > 0 ? "последний бросок: " + dock.rolls.lastLabel + " " + dock.rolls.lastTotal
                                                          : "открыть журнал бросков"
                    onClicked: dock.rolls.toggleOpen()
                    Keys.onReturnPressed: dock.rolls.toggleOpen()
                    background: Rectangle {
                        radius: Theme.radiusSm
                        color: latest.hovered ? Theme.hover : "transparent"
                        border.width: latest.visualFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: dock.rolls.count > 0 ? dock.rolls.lastLabel : "нажмите число — или свой бросок"
                            // Two lines on a narrow window, so the hint and a roll's
                            // label are read whole.
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs13
                            color: dock.rolls.count > 0 ? Theme.text : Theme.muted
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: dock.rolls.lastCrit !== ""
                            text: dock.rolls.lastCrit === "nat20" ? "крит!" : "1!"
                            font.family: Theme.ui
                            font.weight: Font.Bold
                            font.pixelSize: Theme.fs13
                            color: dock.rolls.lastCrit === "nat20" ? Theme.gold : Theme.danger
                        }
                        Text {
                            textFormat: Text.PlainText
                            id: totalText
                            visible: dock.rolls.count > 0
                            text: dock.rolls.lastTotal
                            font.family: Theme.numbers
                            font.weight: Font.Bold
                            font.pixelSize: Theme.fs22
                            color: dock.rolls.lastCrit === "nat20" ? Theme.gold : dock.rolls.lastCrit === "nat1" ? Theme.danger : Theme.text
                            SequentialAnimation on scale {
                                id: pop
                                running: false
                                NumberAnimation { from: 1; to: 1.25; duration: Theme.fast }
                                NumberAnimation { from: 1.25; to: 1; duration: Theme.fast }
                            }
                        }
                    }
                }
            }
        }
    }

    Connections {
        target: dock.rolls
        function onLogChanged() {
            if (dock.rolls.count > 0) pop.restart()
            if (dock.rolls.open) keepInView.restart()
        }
    }

    // A roll opens the panel over the page; the control the player just pressed (it
    // holds the focus) is scrolled up out from under it, so the next press finds it.
    Timer { id: keepInView; interval: 30; onTriggered: dock.keepPressedInView() }
    function keepPressedInView() {
        const item = dock.Window.activeFocusItem
        if (!item || !panel.visible) return
        // Controls of the dock itself stay where they are.
        for (let p = item; p; p = p.parent)
            if (p === dock) return
        const bottom = item.mapToItem(null, 0, item.height).y
        const overlap = bottom + 8 - panel.mapToItem(null, 0, 0).y
        if (overlap <= 0) return
        let f = item.parent
        while (f && !(f instanceof Flickable)) f = f.parent
        if (!f) return
        f.contentY = Math.min(f.contentY + overlap, Math.max(f.originY, f.originY + f.contentHeight - f.height))
    }
}
