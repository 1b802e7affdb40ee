import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The quick-access belt "Быстрый доступ": slots of inventory items used with one
// tap; an empty slot opens its picker of what the inventory still offers.
Card {
    id: belt
    required property var card
    Layout.fillWidth: true
    title: "Быстрый доступ"

    trailing: [
        KButton { size: "sm"; variant: "ghost"; text: "+ Ячейка"; Accessible.name: "Ячейка"; onClicked: belt.card.addSlot() }
    ]

    Text {
        visible: belt.card.slots.count === 0
        Layout.fillWidth: true
        text: "Добавьте ячейку и положите в неё зелье или боеприпас — будет под рукой в бою."
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        color: Theme.muted
    }

    Flow {
        visible: belt.card.slots.count > 0
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: belt.card.slots
            Rectangle {
                id: slot
                required property int index
                required property bool filled
                required property string name
                required property int count
                required property string dice
                required property string tooltip
                required property bool usable
                required property bool spent
                required property bool pickerOpen
                width: slotRow.implicitWidth + 12
                height: slotRow.implicitHeight + 12
                radius: Theme.radiusSm
                color: slot.spent ? Theme.sunken : Theme.raised
                border.width: slot.pickerOpen ? 2 : 1
                border.color: slot.pickerOpen ? Theme.accent : slot.spent ? Theme.hairline : Theme.hairlineStrong
                Row {
                    id: slotRow
                    anchors.centerIn: parent
                    spacing: 4
                    // A reminder (an item that is not used up) reads as plain text, not as
                    // a greyed button that looks spent.
                    Text {
                        visible: slot.filled && !slot.usable && !slot.spent
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 8
                        textFormat: Text.PlainText
                        text: slot.name
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs13
                        font.weight: Font.DemiBold
                        color: Theme.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: slot.name
                        HoverHandler { id: reminderHover }
                        Tip { visible: reminderHover.hovered && slot.tooltip !== ""; text: slot.tooltip }
                    }
                    KButton {
                        visible: slot.filled && (slot.usable || slot.spent)
                        size: "sm"
                        variant: "ghost"
                        iconName: slot.dice !== "" ? "ra-potion" : ""
                        text: slot.name + (slot.count >= 0 ? " · " + slot.count : "") + (slot.dice !== "" ? " · " + slot.dice : "")
                        Accessible.name: slot.name
                        Accessible.description: slot.tooltip
                        enabled: slot.usable
                        onClicked: belt.card.use(slot.index)
                        HoverHandler { id: useHover }
                        Tip { visible: useHover.hovered; text: slot.tooltip }
                    }
                    KButton {
                        visible: slot.filled
                        size: "sm"
                        variant: "ghost"
                        iconOnly: true
                        iconName: "ra-cancel"
                        text: "очистить ячейку " + (slot.index + 1)
                        onClicked: belt.card.clearSlot(slot.index)
                    }
                    KButton {
                        visible: !slot.filled
                        size: "sm"
                        variant: "ghost"
                        text: "Положить предмет"
                        Accessible.name: "Положить предмет в ячейку " + (slot.index + 1)
                        onClicked: belt.card.togglePicker(slot.index)
                    }
                }
            }
        }
    }

    // The open slot's picker.
    Card {
        id: picker
        visible: belt.card.pickerSlot >= 0
        Layout.fillWidth: true
        variant: "inset"
        padding: "sm"
        Text {
            visible: belt.card.offers.count === 0
            Layout.fillWidth: true
            text: "В инвентаре не осталось предметов для ячейки."
            wrapMode: Text.WordWrap
            font.family: Theme.ui
            font.pixelSize: Theme.fs13
            color: Theme.muted
        }
        Column {
            id: offerList
            Layout.fillWidth: true
            spacing: picker.spacing
            visible: offerRepeater.count > 0
            Repeater {
                id: offerRepeater
                model: belt.card.offers
                MenuItemRow {
                    required property string ref
                    required property string name
                    required property string line
                    width: offerList.width
                    label: name
                    subline: line
                    onClicked: belt.card.fill(belt.card.pickerSlot, ref)
                }
            }
        }
        KButton { text: "Отмена"; size: "sm"; variant: "ghost"; onClicked: belt.card.closePicker() }
    }

    KButton {
        visible: belt.card.slots.count > 0
        size: "sm"
        variant: "ghost"
        text: "− ячейка"
        onClicked: belt.card.removeLastSlot()
    }
}
