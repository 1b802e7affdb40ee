import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A number with its bonus sources. With sources it is clickable, shows a caret and
// opens a breakdown below it: one row per source and a total row. The open state is
// its own unless `controlled` is set; then a click only reports `toggled`.
T.AbstractButton {
    id: pill
    property var value: 0
    property string prefix: ""
    property string size: "md"
    property var sources: []
    property string totalLabel: "Итого"
    property bool initiallyOpen: false
    property bool controlled: false
    property bool open: initiallyOpen
    property string label: ""
    signal toggled()

    readonly property bool hasSources: sources !== undefined && sources !== null && sources.length > 0
    readonly property var breakdown: Kit.pillBreakdown(hasSources ? sources : [], value, prefix, totalLabel)
    readonly property bool shown: hasSources && open

    enabled: hasSources
    hoverEnabled: hasSources
    focusPolicy: hasSources ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: row.implicitWidth + (hasSources ? 16 : 0)
    implicitHeight: size === "lg" ? 44 : size === "sm" ? 26 : 34
    Accessible.role: hasSources ? Accessible.Button : Accessible.StaticText
    Accessible.name: (label !== "" ? label + " " : "") + prefix + value

    onClicked: {
        if (controlled) toggled()
        else open = !open
    }
    onShownChanged: shown ? popup.open() : popup.close()
    Component.onCompleted: if (shown) popup.open()

    contentItem: Item {}
    background: Rectangle {
        radius: height / 2
        color: !pill.hasSources ? "transparent" : pill.down ? Theme.pressed : pill.hovered || pill.shown ? Theme.hover : "transparent"
        border.width: pill.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Text {
            textFormat: Text.PlainText
            id: number
            text: pill.prefix + pill.value
            font.family: pill.size === "sm" ? Theme.ui : Theme.numbers
            font.weight: Font.Bold
            font.pixelSize: pill.size === "lg" ? Theme.fs28 : pill.size === "sm" ? Theme.fs15 : Theme.fs22
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
            // A dotted underline says "this number opens".
            Rectangle {
                visible: pill.hasSources
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                height: 1
                color: "transparent"
                Row {
                    spacing: 2
                    Repeater {
                        model: Math.max(0, Math.floor(number.width / 4))
                        Rectangle { width: 2; height: 1; color: Theme.faint }
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: pill.hasSources
            text: pill.shown ? "▴" : "▾"
            font.family: Theme.ui
            font.pixelSize: Theme.fs12
            color: Theme.faint
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    T.Popup {
        id: popup
        y: pill.height + 4
        x: pill.shown ? Kit.pillPopupX(pill.mapToItem(null, 0, 0).x, pill.width, width) : 0
        width: Math.max(180, table.implicitWidth + 24)
        implicitHeight: contentHeight + topPadding + bottomPadding
        padding: 12
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        focus: true  // takes the keys while open, so Escape closes it
        onClosed: {
            if (pill.controlled) { if (pill.open) pill.toggled() }
            else pill.open = false
        }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fast } }
        background: Rectangle {
            radius: Theme.radiusSm
            color: Theme.raised
            border.width: 1
            border.color: Theme.hairlineStrong
        }
        contentItem: ColumnLayout {
            id: table
            spacing: 4
            // The source rows; the widest row's natural width sizes the popup.
            Column {
                id: sourceRows
                Layout.fillWidth: true
                Layout.preferredWidth: {
                    let widest = 0
                    for (let i = 0; i < sourceRows.children.length; ++i)
                        widest = Math.max(widest, sourceRows.children[i].implicitWidth)
                    return widest
                }
                spacing: 4
                visible: sourceRowsRep.count > 0
                Repeater {
                    id: sourceRowsRep
                    model: pill.breakdown.rows
                    RowLayout {
                        required property var modelData
                        width: sourceRows.width
                        spacing: 16
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: modelData.label
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs13
                            color: Theme.muted
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: modelData.value
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs13
                            font.bold: true
                            color: Theme.text
                        }
                    }
                }
            }
            Separator {}
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: pill.breakdown.totalLabel
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    font.bold: true
                    color: Theme.text
                }
                Text {
                    textFormat: Text.PlainText
                    text: pill.breakdown.total
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    font.bold: true
                    color: Theme.text
                }
            }
        }
    }
}
