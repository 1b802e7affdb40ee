import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A spendable resource: pips for slots and charges, a "−  n/total  +" pool for
// large totals. Reports the new used count through `changed(used)`.
ColumnLayout {
    id: tracker
    property string label: ""
    property string sublabel: ""
    // What one pip is, for its accessible name ("ячейка 2-го круга", "Ярость").
    property string pipName: "ячейка"
    property int total: 0
    property int used: 0
    property string variant: "slot"
    property bool showCount: true
    property color tone: variant === "charge" ? Theme.gold : Theme.accent
    readonly property int remaining: total - used
    signal changed(int used)
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        visible: tracker.label !== "" || tracker.sublabel !== ""
        Text {
            textFormat: Text.PlainText
            text: tracker.label
            font.family: Theme.ui
            font.bold: true
            font.pixelSize: Theme.fs15
            color: Theme.text
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: tracker.sublabel
            elide: Text.ElideRight
            font.family: Theme.ui
            font.pixelSize: Theme.fs12
            color: Theme.muted
        }
    }

    RowLayout {
        spacing: 6
        visible: tracker.variant !== "pool"
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: tracker.variant !== "pool" ? tracker.total : 0
                T.AbstractButton {
                    id: pip
                    required property int index
                    readonly property bool spent: Kit.pipSpent(tracker.total, tracker.used, index)
                    objectName: "pip" + index
                    implicitWidth: Theme.table ? 30 : 24
                    implicitHeight: implicitWidth
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: Kit.pipLabel(tracker.pipName, tracker.total, tracker.used, index)
                    onClicked: tracker.changed(Kit.pipClick(tracker.total, tracker.used, index))
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    background: Item {}
                    contentItem: Item {}
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width - 6
                        height: width
                        radius: tracker.variant === "charge" ? width / 2 : 5
                        rotation: tracker.variant === "charge" ? 0 : 45
                        color: pip.spent ? "transparent" : tracker.tone
                        border.width: pip.visualFocus ? 2.5 : 1.5
                        border.color: pip.visualFocus ? Theme.text : pip.spent ? Theme.hairlineStrong : tracker.tone
                        scale: pip.hovered ? 1.08 : 1
                        Behavior on color { ColorAnimation { duration: Theme.fast } }
                        Behavior on scale { NumberAnimation { duration: Theme.fast } }
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: tracker.showCount
            text: tracker.remaining + "/" + tracker.total
            font.family: Theme.ui
            font.bold: true
            font.pixelSize: Theme.fs15
            color: Theme.muted
        }
    }

    RowLayout {
        visible: tracker.variant === "pool"
        spacing: 10
        KButton {
            text: "потратить"
            iconOnly: true
            size: "sm"
            enabled: tracker.remaining > 0
            onClicked: tracker.changed(Kit.spend(tracker.total, tracker.used))
            Text {
                anchors.centerIn: parent
                text: "−"
                font.family: Theme.ui
                font.bold: true
                font.pixelSize: Theme.fs17
                color: Theme.text
            }
        }
        Text {
            textFormat: Text.PlainText
            text: tracker.remaining + "/" + tracker.total
            font.family: Theme.numbers
            font.weight: Font.Bold
            font.pixelSize: Theme.fs22
            color: Theme.text
        }
        KButton {
            text: "вернуть"
            iconOnly: true
            size: "sm"
            enabled: tracker.used > 0
            onClicked: tracker.changed(Kit.giveBack(tracker.total, tracker.used))
            Text {
                anchors.centerIn: parent
                text: "+"
                font.family: Theme.ui
                font.bold: true
                font.pixelSize: Theme.fs17
                color: Theme.text
            }
        }
    }
}
