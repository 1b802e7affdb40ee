import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// "Упоминается в": one chip per record whose text links here.
ColumnLayout {
    id: mentionList
    property var mentions: []
    signal chosen(string kind, string id)
    visible: mentions.length > 0
    spacing: 6
    Text { text: "Упоминается в"; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs12; font.capitalization: Font.AllUppercase; color: Theme.muted }
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: mentionList.mentions
            KButton { required property var modelData; size: "sm"; text: modelData.name; onClicked: mentionList.chosen(modelData.kind, modelData.id) }
        }
    }
}
