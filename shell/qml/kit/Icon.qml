import QtQuick
import Velmora.Shell

// One glyph of the icon font by its `ra-` name; an unknown name draws nothing.
Text {
    textFormat: Text.PlainText
    property string name
    property int size: Theme.iconMd
    text: Icons.glyph(name)
    visible: text !== ""
    font.family: Theme.icons
    font.pixelSize: size
    color: Theme.muted
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
