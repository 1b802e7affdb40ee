import QtQuick
import Velmora.Shell

// One screen of the table: loaded the first time it is current, then kept and
// only hidden. A screen without its own file yet shows its title.
Loader {
    id: loader
    // A row of Screens: {id, label, icon, url}.
    property var screen: ({})
    property bool current: false
    property bool visited: false
    onCurrentChanged: if (current) visited = true
    Component.onCompleted: if (current) visited = true

    visible: current
    active: visited
    source: screen.url !== "" ? screen.url : Qt.resolvedUrl("PlaceholderScreen.qml")
    onLoaded: if (screen.url === "") item.title = screen.label
}
