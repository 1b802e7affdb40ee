import QtQuick
import Velmora.Shell

// School of magic: a coin with the two-letter glyph in the school colour (its
// name as tooltip), or coin and name (inline: plain, badge: in a capsule).
Item {
    id: badge
    property string school: ""
    property string form: "badge"
    property int size: 22
    readonly property string key: Kit.schoolKey(school)
    readonly property color tone: Theme.school(key)

    implicitWidth: form === "coin" ? size : row.implicitWidth + (form === "badge" ? 14 : 0)
    implicitHeight: form === "coin" ? size : Math.max(size, 24)

    Rectangle {
        anchors.fill: parent
        visible: badge.form === "badge"
        radius: height / 2
        color: Theme.tint(badge.tone)
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: badge.form === "badge" ? 4 : 0
        spacing: 6
        Rectangle {
            id: coin
            width: badge.size
            height: badge.size
            radius: width / 2
            color: Theme.tint(badge.tone)
            border.width: 1
            border.color: badge.tone
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: Kit.schoolGlyph(badge.key)
                font.family: Theme.ui
                font.bold: true
                font.pixelSize: Math.round(badge.size * 0.45)
                color: badge.tone
            }
            HoverHandler { id: hover }
            Tip {
                visible: badge.form === "coin" && hover.hovered
                text: Kit.schoolName(badge.key)
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: badge.form !== "coin"
            text: Kit.schoolName(badge.key)
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: badge.tone
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
