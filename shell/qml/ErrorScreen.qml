import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A failure while drawing or booting replaces the window with this screen.
Item {
    id: screen
    property bool detailsOpen: false

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 64
        clip: true
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: column
            width: Math.min(520, screen.width - 48)
            x: Math.round((screen.width - width) / 2)
            y: Math.max(32, Math.round((screen.height - implicitHeight) / 3))
            spacing: 16

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "ra-scroll-unfurled"
                size: 48
                color: Theme.danger
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Что-то пошло не так"
                font.family: Theme.display
                font.weight: Font.DemiBold
                font.pixelSize: Theme.fs28
                color: Theme.text
                wrapMode: Text.WordWrap
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                // After the boot the failure came from a player's action: what was saved
                // before it is in the stores.
                text: App.loaded ? "Во время работы произошёл сбой. Всё, что было сохранено до него, на месте — перезапустите программу."
                                 : "Программа не смогла запуститься. Попробуйте перезапустить её."
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.muted
            }
            KButton {
                Layout.alignment: Qt.AlignHCenter
                variant: "primary"
                text: "Перезапустить"
                iconName: "ra-cycle"
                onClicked: App.restart()
            }
            KButton {
                Layout.alignment: Qt.AlignHCenter
                variant: "ghost"
                size: "sm"
                text: "Подробности"
                trailingIcon: "ra-forward"
                Accessible.name: "Подробности"
                onClicked: screen.detailsOpen = !screen.detailsOpen
            }
            Card {
                Layout.fillWidth: true
                visible: screen.detailsOpen
                variant: "inset"
                padding: "sm"
                Text {
                    Layout.fillWidth: true
                    text: App.failure
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.family: Theme.dice
                    font.pixelSize: Theme.fs12
                    color: Theme.text
                }
            }
        }
    }
}
