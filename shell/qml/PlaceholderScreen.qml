import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A destination whose screen arrives later: its title and nothing else.
Item {
    id: screen
    property string title: ""

    Text {
        textFormat: Text.PlainText
        x: Math.round((screen.width - width) / 2)
        y: 20
        width: Math.min(App.display.columns ? Theme.contentMax : screen.width, screen.width) - 32
        text: screen.title
        font.family: Theme.display
        font.weight: Font.DemiBold
        font.pixelSize: Theme.fs28
        color: Theme.text
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
    }
}
