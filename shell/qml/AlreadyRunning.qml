import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A second start with the same data folder: say so, then close.
Item {
    ColumnLayout {
        width: Math.min(460, parent.width - 48)
        anchors.centerIn: parent
        spacing: 16
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "ra-book"
            size: 44
            color: Theme.accent
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Вельмора уже открыта"
            font.family: Theme.display
            font.weight: Font.DemiBold
            font.pixelSize: Theme.fs28
            color: Theme.text
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "С этой папкой данных уже работает другое окно программы. Перейдите в него — второе окно закроется."
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs15
            color: Theme.muted
        }
        KButton {
            Layout.alignment: Qt.AlignHCenter
            variant: "primary"
            text: "Закрыть"
            onClicked: Qt.exit(1)
        }
    }
}
