import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Существа": the hero's familiar and companions as stat blocks with their own hit
// points, the bestiary picker, and each companion's name, "активно" and link note.
Item {
    id: screen
    CompanionsViewModel { id: vm; heroId: App.session.heroId }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: page.implicitHeight + 140
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: page
            visible: vm.hasHero
            width: Math.min(Theme.contentMax, screen.width - 32)
            x: Math.round((screen.width - width) / 2)
            y: 16
            spacing: Theme.gap

            // 1. Heading.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: "Существа"
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs28
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                }
                Text {
                    Layout.fillWidth: true
                    text: "Фамильяр и вызванные компаньоны · числа посчитаны"
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
            }

            // 2. The creature picker.
            Card {
                id: pickerCard
                visible: vm.pickerOpen
                Layout.fillWidth: true
                title: "Добавить существо"
                trailing: [
                    KButton { size: "sm"; variant: "ghost"; text: "Закрыть"; onClicked: vm.pickerOpen = false }
                ]
                KTextField {
                    id: search
                    Layout.fillWidth: true
                    leadingIcon: "ra-magnifying-glass"
                    placeholder: "Поиск по бестиарию…"
                    accessibleName: "Поиск по бестиарию"
                    text: vm.search
                    field.onTextEdited: vm.search = search.text
                }
                Text {
                    visible: vm.found.count === 0
                    text: "Ничего не найдено."
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
                Column {
                    id: foundList
                    Layout.fillWidth: true
                    spacing: pickerCard.spacing
                    visible: foundRepeater.count > 0
                    Repeater {
                        id: foundRepeater
                        model: vm.found
                        MenuItemRow {
                            required property string creatureId
                            required property string name
                            required property string line
                            width: foundList.width
                            iconName: "ra-wolf-head"
                            label: name
                            subline: line
                            onClicked: vm.add(creatureId)
                        }
                    }
                }
            }
            Text {
                visible: vm.companions.count === 0
                text: "Нет фамильяров и компаньонов."
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.muted
            }

            // 3. The companions.
            Column {
                id: companionList
                Layout.fillWidth: true
                spacing: page.spacing
                visible: companionRepeater.count > 0
                Repeater {
                    id: companionRepeater
                    model: vm.companions
                    ColumnLayout {
                        id: companion
                        required property int index
                        required property var block
                        required property bool editing
                        width: companionList.width
                        spacing: Theme.gapSm

                        CreatureBlock {
                            Layout.fillWidth: true
                            block: companion.block
                            hpActions: true
                            onStepHp: delta => vm.stepHp(companion.index, delta)
                            // The amount field sits by the hit points it changes.
                            hpTools: Component {
                                Flow {
                                    spacing: 8
                                    KTextField {
                                        id: hpAmount
                                        width: 96
                                        placeholder: "хиты"
                                        accessibleName: companion.block.displayName + ": сколько хитов"
                                    }
                                    KButton {
                                        text: "Урон"
                                        variant: "danger"
                                        Accessible.name: companion.block.displayName + ": урон"
                                        onClicked: { hpError.text = vm.changeHp(companion.index, hpAmount.text, false); if (hpError.text === "") hpAmount.text = "" }
                                    }
                                    KButton {
                                        text: "Лечение"
                                        Accessible.name: companion.block.displayName + ": лечение"
                                        onClicked: { hpError.text = vm.changeHp(companion.index, hpAmount.text, true); if (hpError.text === "") hpAmount.text = "" }
                                    }
                                }
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            KButton {
                                text: companion.editing ? "Готово" : "Изменить"
                                variant: "ghost"
                                Accessible.name: (companion.editing ? "Готово: " : "Изменить: ") + companion.block.displayName
                                onClicked: vm.toggleEditing(companion.index)
                            }
                            KButton {
                                text: "Убрать"
                                variant: "ghost"
                                Accessible.name: "Убрать " + companion.block.displayName
                                onClicked: vm.remove(companion.index)
                            }
                        }
                        Text {
                            id: hpError
                            visible: text !== ""
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs12
                            color: Theme.danger
                        }
                        Card {
                            visible: companion.editing
                            Layout.fillWidth: true
                            variant: "inset"
                            padding: "sm"
                            KTextField {
                                id: ownName
                                Layout.fillWidth: true
                                label: "Имя"
                                placeholder: companion.block.name
                                accessibleName: "имя существа"
                                text: companion.block.ownName
                                onAccepted: vm.setName(companion.index, ownName.text)
                                field.onEditingFinished: vm.setName(companion.index, ownName.text)
                            }
                            ToggleSwitch {
                                label: "активно"
                                checked: companion.block.summoned === true
                                onToggledTo: on => vm.setSummoned(companion.index, on)
                            }
                            KTextField {
                                id: linkNote
                                Layout.fillWidth: true
                                label: "Связь с героем"
                                placeholder: "Кто отдаёт приказы, как призван…"
                                accessibleName: "связь с героем"
                                text: companion.block.link
                                onAccepted: vm.setLink(companion.index, linkNote.text)
                                field.onEditingFinished: vm.setLink(companion.index, linkNote.text)
                            }
                        }
                    }
                }
            }

            // 4. Adding.
            KButton {
                visible: !vm.pickerOpen
                Layout.fillWidth: true
                iconName: "ra-wolf-head"
                text: "Добавить существо"
                onClicked: { vm.pickerOpen = true; search.field.forceActiveFocus() }
            }
        }
    }
}
