import QtQuick
import Velmora.Shell

// While the boot runs.
Item {
    Column {
        anchors.centerIn: parent
        spacing: 14
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "ra-book"
            size: 40
            color: Theme.accent
            SequentialAnimation on opacity {
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 0.45; duration: 700; easing.type: Easing.InOutSine }
                NumberAnimation { from: 0.45; to: 1; duration: 700; easing.type: Easing.InOutSine }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Загрузка библиотеки SRD…"
            font.family: Theme.display
            font.weight: Font.DemiBold
            font.pixelSize: Theme.fs22
            color: Theme.muted
        }
    }
}
