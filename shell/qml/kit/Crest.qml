import QtQuick
import Velmora.Shell

// A hero's crest: the first class's icon framed in the hero colour.
Rectangle {
    id: crest
    property string icon: "ra-player"
    property string colorKey: "sapphire"
    property int size: 44
    readonly property color tone: Theme.heroColor(colorKey)
    implicitWidth: size
    implicitHeight: size
    radius: size * 0.3
    color: Theme.tint(tone)
    border.width: 1.5
    border.color: tone
    Icon {
        anchors.centerIn: parent
        name: crest.icon
        size: Math.round(crest.size * 0.55)
        color: crest.tone
    }
}
