import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// One button per option ({value, label, disabled}); the current one is marked as
// pressed; a click reports the option's value.
Rectangle {
    id: seg
    property var options: []
    property string current: ""
    property bool fullWidth: false
    property string accessibleName: ""
    property string size: "md"
    signal activated(string value)

    implicitHeight: size === "sm" ? Theme.controlSm : Theme.control
    implicitWidth: naturalWidth + 8
    radius: Theme.radiusSm
    color: Theme.sunken
    border.width: 1
    border.color: Theme.hairline
    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleName

    // The options' natural widths in order, rounded up to whole pixels.
    readonly property var naturalWidths: {
        void row.children  // read again when options come and go
        const out = []
        for (let i = 0; i < optionsRep.count; ++i) {
            const option = optionsRep.itemAt(i)
            out.push(option ? Math.ceil(option.implicitWidth) : 0)
        }
        return out
    }
    readonly property real naturalWidth: naturalWidths.reduce((a, b) => a + b, 0)
                                         + row.spacing * Math.max(0, naturalWidths.length - 1)
    // With fullWidth, each option's [x, width] in the row: the row's width shared in
    // proportion to the natural widths, edges on whole pixels.
    readonly property var cells: fullWidth ? shareCells(naturalWidths, row.width, row.spacing) : []

    function shareCells(widths, size, spacing) {
        const sum = widths.reduce((a, b) => a + b, 0)
        const avail = size - spacing * Math.max(0, widths.length - 1)
        let shares
        if (avail <= 0) shares = widths.map(() => 0)
        else if (sum <= 0) shares = widths.map(() => avail / widths.length)
        else if (avail >= sum) shares = widths.map(w => w * avail / sum)
        else {
            // Too narrow: the wider ones give up more.
            const f = widths.map(w => w * Math.pow(avail / sum, w / sum))
            const fs = f.reduce((a, b) => a + b, 0)
            shares = f.map(x => avail * x / fs)
        }
        const out = []
        let pos = 0
        for (let i = 0; i < shares.length; ++i) {
            out.push([Math.round(pos), Math.round(pos + shares[i]) - Math.round(pos)])
            pos += shares[i] + spacing
        }
        return out
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4
        Repeater {
            id: optionsRep
            model: seg.options
            T.Button {
                id: opt
                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === seg.current
                implicitWidth: label.implicitWidth + 24
                width: seg.fullWidth && index < seg.cells.length ? seg.cells[index][1] : Math.ceil(implicitWidth)
                height: row.height
                text: modelData.label
                enabled: !modelData.disabled
                checkable: false
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: seg.activated(modelData.value)
                contentItem: Text {
                    textFormat: Text.PlainText
                    id: label
                    text: opt.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.ui
                    font.pixelSize: seg.size === "sm" ? Theme.fs13 : Theme.fs15
                    font.bold: opt.selected
                    color: opt.selected ? Theme.text : Theme.muted
                    opacity: opt.enabled ? 1 : 0.45
                }
                background: Rectangle {
                    radius: Theme.radiusXs
                    color: opt.selected ? Theme.raised : opt.hovered ? Theme.hover : "transparent"
                    border.width: opt.visualFocus ? 2 : opt.selected ? 1 : 0
                    border.color: opt.visualFocus ? Theme.accent : Theme.hairline
                    Behavior on color { ColorAnimation { duration: Theme.fast } }
                }
            }
        }
    }
}
