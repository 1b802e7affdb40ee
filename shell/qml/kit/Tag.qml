import QtQuick
import Velmora.Shell

// A small label: tone neutral, solid (filled with the colour) or outline (border
// and text in the colour); an optional dot.
Rectangle {
    id: tag
    property string text: ""
    property string tone: "neutral"
    property color tagColor: Theme.muted
    property bool dot: false
    property string size: "sm"

    implicitHeight: size === "md" ? 24 : 20
    implicitWidth: row.implicitWidth + (size === "md" ? 16 : 12)
    radius: height / 2
    color: tone === "solid" ? tagColor : tone === "outline" ? "transparent" : Theme.sunken
    border.width: tone === "outline" ? 1 : 0
    border.color: tagColor

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Rectangle {
            visible: tag.dot
            width: 6
            height: 6
            radius: 3
            color: tag.tone === "solid" ? Theme.textOnAccent : tag.tagColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: tag.text
            font.family: Theme.ui
            font.pixelSize: tag.size === "md" ? Theme.fs13 : Theme.fs12
            font.bold: tag.tone === "solid"
            color: tag.tone === "solid" ? Theme.textOnAccent : tag.tone === "outline" ? tag.tagColor : Theme.muted
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
