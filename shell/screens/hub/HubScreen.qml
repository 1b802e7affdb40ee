import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// The first screen of every run: the heroes, creating and importing.
Item {
    id: hub

    HubViewModel { id: vm }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: column
            width: Math.min(Theme.contentMax, hub.width - 32)
            x: Math.round((hub.width - width) / 2)
            y: 24
            spacing: Theme.gap

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Rectangle {
                    implicitWidth: 52
                    implicitHeight: 52
                    radius: 26
                    color: Theme.accentSoft
                    border.width: 1.5
                    border.color: Theme.accent
                    Icon {
                        anchors.centerIn: parent
                        name: "ra-book"
                        size: 26
                        color: Theme.accent
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        text: "Мои герои"
                        font.family: Theme.display
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.fs40
                        color: Theme.text
                        Accessible.role: Accessible.Heading
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: App.heroes.countLine
                        wrapMode: Text.WordWrap
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs13
                        color: Theme.muted
                    }
                }
                KButton {
                    id: themeButton
                    Layout.alignment: Qt.AlignTop
                    variant: "ghost"
                    iconOnly: true
                    iconName: App.display.dark ? "ra-sun" : "ra-moon"
                    text: App.display.dark ? "светлая тема" : "тёмная тема"
                    onClicked: App.display.toggleTheme()
                    Tip {
                        visible: themeButton.hovered
                        text: App.display.dark ? "Светлая тема" : "Тёмная тема"
                    }
                }
            }

            Item { implicitHeight: 4 }

            Card {
                Layout.fillWidth: true
                visible: App.heroes.count === 0
                variant: "inset"
                padding: "lg"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Icon {
                        name: "ra-scroll-unfurled"
                        size: 28
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Пока нет героев. Создайте нового или импортируйте файл персонажа."
                        wrapMode: Text.WordWrap
                        font.family: Theme.ui
                        font.pixelSize: Theme.fs15
                        color: Theme.muted
                    }
                }
            }

            // The heroes in one or two equal columns; the first column takes the odd
            // pixel, as the layout engine rounds it.
            Grid {
                id: heroGrid
                readonly property real firstWidth: columns === 2 ? Math.round((width - columnSpacing) / 2) : width
                Layout.fillWidth: true
                columns: hub.width >= 960 ? 2 : 1
                columnSpacing: Theme.gap
                rowSpacing: Theme.gap
                verticalItemAlignment: Grid.AlignVCenter
                Repeater {
                    model: App.heroes
                    HeroCard {
                        required property int index
                        width: index % heroGrid.columns === 0 ? heroGrid.firstWidth
                                                              : heroGrid.width - heroGrid.firstWidth - heroGrid.columnSpacing
                        onClicked: App.session.openHero(heroId)
                    }
                }
            }

            Item { implicitHeight: 4 }

            Flow {
                Layout.fillWidth: true
                spacing: Theme.gapSm
                KButton {
                    variant: "primary"
                    text: "Создать героя"
                    iconName: "ra-plus-circle"
                    onClicked: vm.createHero()
                }
                KButton {
                    text: "Импорт героя"
                    iconName: "ra-angel-wings"
                    onClicked: vm.importHeroDialog()
                }
                KButton {
                    text: "Импорт пака"
                    iconName: "ra-book"
                    onClicked: vm.importPackDialog()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                visible: App.notices.hubNotice !== ""
                spacing: 8
                Icon {
                    name: "ra-check"
                    size: Theme.iconSm
                    color: Theme.positive
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: App.notices.hubNotice
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.positive
                    Accessible.role: Accessible.StatusBar
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: App.notices.hubError !== ""
                spacing: 8
                Icon {
                    name: "ra-cancel"
                    size: Theme.iconSm
                    color: Theme.danger
                }
                Text {
                    Layout.fillWidth: true
                    text: App.notices.hubError
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.danger
                    Accessible.role: Accessible.AlertMessage
                }
            }

            Item { implicitHeight: 12 }

            Attribution {
                Layout.fillWidth: true
            }
        }
    }
}
