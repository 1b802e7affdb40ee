import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// A thin themed scroll bar.
T.ScrollBar {
    id: bar
    implicitWidth: 10
    implicitHeight: 10
    padding: 2
    minimumSize: 0.08
    visible: size < 1.0 && policy !== T.ScrollBar.AlwaysOff
    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: bar.pressed ? Theme.muted : Theme.hairlineStrong
        opacity: bar.active || bar.hovered ? 1 : 0.6
    }
}
