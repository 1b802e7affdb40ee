import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// A themed tooltip. Pressing the control it belongs to puts it away until the
// pointer leaves (a tip left over the roll it started would hide the result).
T.ToolTip {
    id: tip
    property bool dismissed: false
    opacity: dismissed ? 0 : 1
    onVisibleChanged: if (!visible) dismissed = false
    Connections {
        target: tip.parent
        ignoreUnknownSignals: true
        function onPressed() { tip.dismissed = true }
        function onClicked() { tip.dismissed = true }
    }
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
