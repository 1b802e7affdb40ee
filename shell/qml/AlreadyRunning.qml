import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A second start with the same data folder, or a data folder that cannot be
// written: say so, then close.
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
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: App.notWritable ? "Папка данных недоступна для записи" : "Вельмора уже открыта"
            font.family: Theme.display
            font.weight: Font.DemiBold
            font.pixelSize: Theme.fs28
            color: Theme.text
            wrapMode: Text.WordWrap
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: App.notWritable
                  ? "Вельмора не может сохранять данные в своей папке. Проверьте права на папку и место на диске, затем откройте программу снова."
                  : "С этой папкой данных уже работает другое окно программы. Перейдите в него — второе окно закроется."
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
