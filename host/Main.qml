import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 1120
    height: 840
    minimumWidth: 380
    minimumHeight: 600
    visible: true
    title: "Вельмора"
    color: "#f4efe6"

    Text {
        anchors.centerIn: parent
        text: "Вельмора"
        font.pixelSize: 40
        color: "#2a2522"
    }
}
