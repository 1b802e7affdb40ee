import QtQuick
import QtQuick.Window
import Velmora.Shell

// The one window of the program.
Window {
    id: window
    width: 1120
    height: 840
    minimumWidth: 380
    minimumHeight: 600
    visible: true
    title: "Вельмора"
    color: Theme.backdrop

    AppRoot {
        anchors.fill: parent
    }
}
