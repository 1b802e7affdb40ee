import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The creation wizard's frame: its head, the steps come with the wizard itself.
Item {
    RowLayout {
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8
        KButton {
            variant: "ghost"
            iconOnly: true
            iconName: "ra-return-arrow"
            text: "назад"
            onClicked: App.nav.creating = false
        }
        Text {
            Layout.fillWidth: true
            text: "Новый герой"
            font.family: Theme.display
            font.weight: Font.DemiBold
            font.pixelSize: Theme.fs28
            color: Theme.text
            Accessible.role: Accessible.Heading
        }
    }
}
