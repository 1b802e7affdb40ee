import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// The licence of the SRD 5.1 material, shipped inside the program.
Overlay {
    id: dialog
    accessibleName: "Лицензия CC-BY-4.0"
    maxWidth: 640
    shown: App.nav.licenseOpen
    onDismissed: App.nav.licenseOpen = false
    height: parent ? Math.min(parent.height - 48, 720) : 600

    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Лицензия CC-BY-4.0"
                font.family: Theme.display
                font.weight: Font.DemiBold
                font.pixelSize: Theme.fs22
                color: Theme.text
                wrapMode: Text.WordWrap
            }
            KButton {
                variant: "ghost"
                iconOnly: true
                text: "закрыть"
                onClicked: App.nav.licenseOpen = false
                Text {
                    anchors.centerIn: parent
                    text: "✕"
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs17
                    color: Theme.muted
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Официальный текст лицензии Creative Commons «С указанием авторства 4.0 Международная» (на английском языке)."
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: Theme.muted
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: licence.implicitHeight
            T.ScrollBar.vertical: ScrollBarK {}
            Text {
                id: licence
                width: parent.width - 12
                text: dialog.visible ? Kit.licenseText() : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.dice
                font.pixelSize: Theme.fs12
                color: Theme.text
            }
        }
    }
}
