import QtQuick
import Velmora.Shell

// An ability: short label, modifier, score; the full name as tooltip; a marked
// corner when the saving throw is proficient.
Rectangle {
    id: tile
    property string ability: "str"
    property int score: 10
    property bool proficientSave: false
    readonly property int modifier: Kit.abilityModifier(score)

    implicitWidth: 76
    implicitHeight: 92
    radius: Theme.radiusSm
    color: Theme.raised
    border.width: 1
    border.color: proficientSave ? Theme.accent : Theme.hairline
    Accessible.role: Accessible.StaticText
    Accessible.name: Kit.abilityFull(ability) + " " + Kit.signedNumber(modifier) + ", " + score

    Column {
        anchors.centerIn: parent
        spacing: 0
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: Kit.abilityShort(tile.ability)
            font.family: Theme.ui
            font.bold: true
            font.pixelSize: Theme.fs12
            font.letterSpacing: 1
            color: Theme.muted
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: Kit.signedNumber(tile.modifier)
            font.family: Theme.numbers
            font.weight: Font.Bold
            font.pixelSize: Theme.fs28
            color: Theme.text
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 34
            height: 20
            radius: 10
            color: Theme.sunken
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: tile.score
                font.family: Theme.ui
                font.bold: true
                font.pixelSize: Theme.fs12
                color: Theme.muted
            }
        }
    }
    Rectangle {
        visible: tile.proficientSave
        width: 8
        height: 8
        radius: 4
        color: Theme.accent
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
    }
    HoverHandler { id: hover }
    Tip {
        visible: hover.hovered
        text: Kit.abilityFull(tile.ability) + (tile.proficientSave ? " · спасбросок с владением" : "")
    }
}
