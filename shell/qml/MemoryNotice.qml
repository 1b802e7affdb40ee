import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// Shown while the stores work in memory: nothing is being saved.
Rectangle {
    implicitHeight: row.implicitHeight + 16
    color: Theme.dangerSoft
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.danger
        opacity: 0.4
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 10
        Icon {
            name: "ra-cancel"
            size: Theme.iconSm
            color: Theme.danger
        }
        Text {
            id: message
            Layout.fillWidth: true
            text: "Изменения не сохраняются: хранилище недоступно, и всё сделанное пропадёт при закрытии программы."
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            font.bold: true
            color: Theme.danger
        }
    }
}
