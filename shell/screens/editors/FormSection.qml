import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A section of an editor's form: a card with the title and, for row lists, the
// "Добавить" action at its right.
Card {
    id: section
    property bool adds: false
    property string addName: "Добавить"
    signal add()
    Layout.fillWidth: true
    trailing: [
        KButton {
            visible: section.adds
            size: "sm"
            variant: "ghost"
            iconName: "ra-plus-circle"
            text: "Добавить"
            Accessible.name: section.addName
            onClicked: section.add()
        }
    ]
}
