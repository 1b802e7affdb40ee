import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// A themed tooltip.
T.ToolTip {
    id: tip
    delay: 400
    padding: 6
    leftPadding: 8
    rightPadding: 8
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.min(260, label.implicitWidth + leftPadding + rightPadding)
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    contentItem: Text {
        textFormat: Text.PlainText
        id: label
        text: tip.text
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs12
        color: Theme.page
    }
    background: Rectangle {
        radius: Theme.radiusXs
        color: Theme.text
    }
}
