import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Инвентарь": attunement and load, proficiencies, money, the carried items with
// their switches, and the panel that adds items from the Library.
Item {
    id: screen
    InventoryViewModel { id: vm; heroId: App.session.heroId }

    function toneColor(tone) {
        if (tone === "positive") return Theme.positive
        if (tone === "gold") return Theme.gold
        if (tone === "abjuration" || tone === "illusion") return Theme.school(tone)
        return Theme.muted
    }

    // The add panel opens where it is seen, with its search ready for typing: once the
    // layout has placed it (a moment after it turns visible).
    Timer { id: revealTimer; interval: 30; onTriggered: screen.revealAdd() }
    function revealAdd() {
        if (!addCard.visible) return
        flick.contentY = Math.max(0, Math.min(page.y + addCard.y - 16, flick.contentHeight - flick.height))
        search.field.forceActiveFocus()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: page.implicitHeight + 140
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: page
            visible: vm.hasHero && vm.sheetError === ""
            width: Math.min(Theme.contentMax, screen.width - 32)
            x: Math.round((screen.width - width) / 2)
            y: 16
            spacing: Theme.gap

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { text: "Инвентарь"; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs28; color: Theme.text; Accessible.role: Accessible.Heading }
                Text { Layout.fillWidth: true; text: "Настройка, снаряжение и деньги"; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: screen.width < 560 ? 1 : 2
                columnSpacing: Theme.gap
                rowSpacing: Theme.gap
                Card {
                    Layout.fillWidth: true
                    Layout.fillHeight: true  // side by side, the two cards share one height
                    Layout.preferredWidth: 1
                    title: "Настройка"
                    Row {
                        spacing: 8
                        Repeater {
                            model: vm.attunement.max !== undefined ? vm.attunement.max : 3
                            Rectangle {
                                required property int index
                                anchors.verticalCenter: parent.verticalCenter
                                width: 22
                                height: 22
                                radius: 11
                                color: index < vm.attunement.used ? Theme.accent : "transparent"
                                border.width: 2
                                border.color: Theme.accent
                            }
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: vm.attunement.used + " / " + vm.attunement.max; font.family: Theme.numbers; font.pixelSize: Theme.fs15; color: Theme.text }
                    }
                }
                Card {
                    Layout.fillWidth: true
                    Layout.fillHeight: true  // side by side, the two cards share one height
                    Layout.preferredWidth: 1
                    title: "Нагрузка"
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 10
                        radius: 5
                        color: Theme.sunken
                        Rectangle {
                            width: parent.width * (vm.carry.percent !== undefined ? vm.carry.percent : 0) / 100
                            height: parent.height
                            radius: 5
                            color: vm.carry.percent >= 100 ? Theme.danger : Theme.accent
                        }
                    }
                    Text { textFormat: Text.PlainText; text: vm.carry.text !== undefined ? vm.carry.text : ""; font.family: Theme.numbers; font.pixelSize: Theme.fs13; color: Theme.text }
                }
            }

            Card {
                visible: vm.proficiencies.armor !== "" || vm.proficiencies.weapons !== "" || vm.proficiencies.tools !== ""
                Layout.fillWidth: true
                title: "Владения"
                Text { textFormat: Text.PlainText; visible: vm.proficiencies.armor !== ""; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: "Доспехи: " + vm.proficiencies.armor; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.text }
                Text { textFormat: Text.PlainText; visible: vm.proficiencies.weapons !== ""; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: "Оружие: " + vm.proficiencies.weapons; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.text }
                Text { textFormat: Text.PlainText; visible: vm.proficiencies.tools !== ""; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: "Инструменты: " + vm.proficiencies.tools; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.text }
                Text { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: "Надетый доспех вне владений даёт помеху на броски — лист предупредит."; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
            }

            Card {
                Layout.fillWidth: true
                title: "Деньги"
                Flow {
                    Layout.fillWidth: true
                    spacing: 14
                    Repeater {
                        model: vm.coins
                        RowLayout {
                            id: coinRow
                            required property string key
                            required property string label
                            required property int amount
                            spacing: 4
                            Rectangle { width: 10; height: 10; radius: 5; color: coinRow.key === "gp" ? Theme.gold : coinRow.key === "pp" ? Theme.muted : coinRow.key === "ep" ? Theme.school("divination") : coinRow.key === "sp" ? Theme.faint : Theme.school("conjuration") }
                            KButton { size: "sm"; variant: "ghost"; text: "−"; Accessible.name: coinRow.label + ": убавить"; onClicked: vm.stepCoin(coinRow.key, -1) }
                            KTextField {
                                id: coinField
                                Layout.preferredWidth: 76
                                accessibleName: "монеты: " + coinRow.label
                                text: String(coinRow.amount)
                                field.horizontalAlignment: TextInput.AlignHCenter
                                field.onEditingFinished: {
                                    vm.setCoin(coinRow.key, coinField.text)
                                    coinField.text = Qt.binding(() => String(coinRow.amount))
                                }
                            }
                            KButton { size: "sm"; variant: "ghost"; text: "+"; Accessible.name: coinRow.label + ": прибавить"; onClicked: vm.stepCoin(coinRow.key, 1) }
                            Text { textFormat: Text.PlainText; text: coinRow.label; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                        }
                    }
                }
                Text {
                    visible: vm.coinError !== ""
                    Layout.fillWidth: true
                    text: vm.coinError
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.danger
                }
            }

            Card {
                Layout.fillWidth: true
                title: "Снаряжение"
                trailing: [
                    KButton { size: "sm"; variant: vm.addOpen ? "primary" : "ghost"; text: vm.addOpen ? "Готово" : "Добавить"; onClicked: vm.addOpen = !vm.addOpen }
                ]
                Text {
                    visible: vm.items.count === 0
                    text: "Рюкзак пуст. Добавьте предметы из библиотеки."
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: itemRepeater.count > 0
                    Repeater {
                        id: itemRepeater
                        model: vm.items
                        ColumnLayout {
                            id: itemRow
                            required property string ref
                            required property string name
                            required property string kindLabel
                            required property string icon
                            required property string rarity
                            required property string rarityTone
                            required property string description
                            required property bool wearable
                            required property bool equipped
                            required property bool requiresAttunement
                            required property bool attuned
                            required property bool canAttune
                            width: parent.width
                            spacing: 4
                            opacity: wearable && !equipped ? 0.6 : 1
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Icon { name: itemRow.icon; size: Theme.iconMd; color: Theme.muted }
                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: itemRow.name; elide: Text.ElideRight; font.family: Theme.ui; font.weight: Font.DemiBold; font.pixelSize: Theme.fs15; color: Theme.text }
                                KButton {
                                    visible: itemRow.requiresAttunement
                                    size: "sm"
                                    variant: itemRow.attuned ? "primary" : "ghost"
                                    text: itemRow.attuned ? "настроено" : "настроить"
                                    Accessible.name: (itemRow.attuned ? "настроено: " : "настроить: ") + itemRow.name
                                    enabled: itemRow.canAttune
                                    onClicked: vm.toggleAttuned(itemRow.ref)
                                }
                                KButton { size: "sm"; variant: "ghost"; iconOnly: true; iconName: "ra-cancel"; text: "убрать"; Accessible.name: "убрать " + itemRow.name; onClicked: vm.removeOne(itemRow.ref) }
                            }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 8
                                Tag { visible: itemRow.rarity !== ""; text: itemRow.rarity; tone: "outline"; tagColor: screen.toneColor(itemRow.rarityTone) }
                                Text { textFormat: Text.PlainText; text: itemRow.kindLabel; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                ToggleSwitch {
                                    visible: itemRow.wearable
                                    label: itemRow.equipped ? "надето" : "снято"
                                    Accessible.name: "надето: " + itemRow.name
                                    checked: itemRow.equipped
                                    onToggledTo: on => vm.setEquipped(itemRow.ref, on)
                                }
                            }
                            Text {
                                visible: itemRow.description !== ""
                                Layout.fillWidth: true
                                text: itemRow.description
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.family: Theme.rule
                                font.pixelSize: Theme.fs13
                                color: Theme.muted
                            }
                            Separator { Layout.fillWidth: true }
                        }
                    }
                }
            }

            Card {
                id: addCard
                visible: vm.addOpen
                onVisibleChanged: if (visible) revealTimer.restart()
                Layout.fillWidth: true
                title: "Добавить предмет"
                KTextField {
                    id: search
                    Layout.fillWidth: true
                    leadingIcon: "ra-magnifying-glass"
                    placeholder: "Поиск по библиотеке…"
                    accessibleName: "Поиск по библиотеке"
                    text: vm.search
                    field.onTextEdited: vm.search = search.text
                }
                Text {
                    visible: vm.foundNote !== ""
                    Layout.fillWidth: true
                    text: vm.foundNote
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gapSm
                    visible: foundRepeater.count > 0
                    Repeater {
                        id: foundRepeater
                        model: vm.found
                        MenuItemRow {
                            required property string ref
                            required property string name
                            required property string line
                            required property string kindIcon
                            required property bool carried
                            width: parent.width
                            iconName: kindIcon
                            label: name
                            subline: line
                            trailingText: carried ? "в сумке" : "+"
                            onClicked: vm.add(ref)
                        }
                    }
                }
            }

            Text {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "Переключатель «надето» и «настройка» меняют модификаторы прямо в листе персонажа."
                font.family: Theme.ui
                font.pixelSize: Theme.fs12
                color: Theme.muted
            }
        }
    }
}
